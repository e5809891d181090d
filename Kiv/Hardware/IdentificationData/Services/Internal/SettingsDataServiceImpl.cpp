#include "Kiv/Hardware/IdentificationData/Services/Internal/SettingsDataServiceImpl.hpp"

#include "Kiv/Hardware/Commons/HardwareManagerInstance.hpp"
#include "Kiv/Hardware/IdentificationData/Internal/IdentificationDataComponentManager.hpp"
#include "Kiv/Hardware/IdentificationData/Modules/ISettingsDataModule.hpp"

namespace Kiv::Hardware::IdentificationData::Services::Internal
{
namespace
{

using Commons::Modules::AccessErrorCode;
using Modules::ISettingsDataModule;
using Pin = Commons::HardwareManagerInstance<IdentificationData::Internal::IdentificationDataComponentManager>::Pin;

AccessErrorCode Change(AccessErrorCode (ISettingsDataModule::*setter)(const String&), const RscString<512>& text)
{
    const Pin manager;
    ISettingsDataModule* module = manager->GetSettingsDataModule();
    if (module == nullptr)
    {
        return AccessErrorCode::UnknownError;
    }
    // The text up to its first zero byte.
    return (module->*setter)(text.ToString());
}

RscString<512> Answer(String (ISettingsDataModule::*getter)() const)
{
    const Pin manager;
    const ISettingsDataModule* module = manager->GetSettingsDataModule();
    if (module == nullptr)
    {
        return RscString<512>();
    }
    return RscString<512>((module->*getter)());
}

} // namespace

AccessErrorCode SettingsDataServiceImpl::SetLocation(const RscString<512>& location)
{
    return Change(&ISettingsDataModule::SetLocation, location);
}

RscString<512> SettingsDataServiceImpl::GetLocaton()
{
    return Answer(&ISettingsDataModule::GetLocaton);
}

AccessErrorCode SettingsDataServiceImpl::SetFunction(const RscString<512>& function)
{
    return Change(&ISettingsDataModule::SetFunction, function);
}

RscString<512> SettingsDataServiceImpl::GetFunction()
{
    return Answer(&ISettingsDataModule::GetFunction);
}

} // namespace Kiv::Hardware::IdentificationData::Services::Internal
