#include "Kiv/Hardware/Commons/Modules/HardwareModuleLibraryBase.hpp"

#include "Kiv/AppDomain.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Rsc/RscManager.hpp"

#include <typeinfo>

namespace Kiv::Hardware::Commons::Modules
{

HardwareModuleLibraryBase::HardwareModuleLibraryBase(Kiv::AppDomain& appDomain)
{
    if (!Singleton<AppDomain>::IsCreated())
    {
        Singleton<AppDomain>::pInstance = &appDomain;
    }
    // The log manager's own AssignAppDomain refuses an AppDomain without one.
    if (appDomain.FindSingleton(typeid(System::Commons::Diagnostics::Logging::LogManager)) != nullptr)
    {
        System::Commons::Diagnostics::Logging::LogManager::AssignAppDomain(appDomain);
    }
    System::Rsc::RscManager::AssignAppDomain(appDomain);
}

HardwareModuleLibraryBase::~HardwareModuleLibraryBase() = default;

} // namespace Kiv::Hardware::Commons::Modules
