#include "Kiv/Hardware/IdentificationData/Services/Internal/IdentificationDataServiceImpl.hpp"

#include "Kiv/Hardware/Commons/HardwareManagerInstance.hpp"
#include "Kiv/Hardware/IdentificationData/Internal/IdentificationDataComponentManager.hpp"
#include "Kiv/Hardware/IdentificationData/Modules/IIdentificationDataModule.hpp"

namespace Kiv::Hardware::IdentificationData::Services::Internal
{
namespace
{

using Modules::IIdentificationDataModule;
using Pin = Commons::HardwareManagerInstance<IdentificationData::Internal::IdentificationDataComponentManager>::Pin;

template <std::size_t N>
RscString<N> Answer(String (IIdentificationDataModule::*getter)() const)
{
    const Pin manager;
    const IIdentificationDataModule* module = manager->GetIdentificationDataModule();
    if (module == nullptr)
    {
        return RscString<N>();
    }
    return RscString<N>((module->*getter)());
}

} // namespace

RscString<64> IdentificationDataServiceImpl::GetVendorName()
{
    return Answer<64>(&IIdentificationDataModule::GetVendorName);
}

RscString<64> IdentificationDataServiceImpl::GetArticleName()
{
    return Answer<64>(&IIdentificationDataModule::GetArticleName);
}

RscString<32> IdentificationDataServiceImpl::GetArticleNumber()
{
    return Answer<32>(&IIdentificationDataModule::GetArticleNumber);
}

RscString<32> IdentificationDataServiceImpl::GetSerialNumber()
{
    return Answer<32>(&IIdentificationDataModule::GetSerialNumber);
}

RscString<32> IdentificationDataServiceImpl::GetHardwareVersion()
{
    return Answer<32>(&IIdentificationDataModule::GetHardwareVersion);
}

RscString<64> IdentificationDataServiceImpl::GetCloudUuid()
{
    return Answer<64>(&IIdentificationDataModule::GetCloudUuid);
}

RscString<512> IdentificationDataServiceImpl::GetUniqueHardwareId()
{
    return Answer<512>(&IIdentificationDataModule::GetUniqueHardwareId);
}

} // namespace Kiv::Hardware::IdentificationData::Services::Internal
