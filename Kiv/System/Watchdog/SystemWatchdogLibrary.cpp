#include "Kiv/System/Watchdog/SystemWatchdogLibrary.hpp"

#include "Kiv/System/Watchdog/SystemWatchdogComponent.hpp"
#include "Kiv/TypeName.hpp"

#include <cstdlib>
#include <mutex>

namespace Kiv::System::Watchdog
{

SystemWatchdogLibrary::SystemWatchdogLibrary(AppDomain& appDomain) : LibraryBase(appDomain, GetLibraryVersion())
{
    this->AddComponentFactoryMethod(TypeName<SystemWatchdogComponent>().GetName(), &SystemWatchdogComponent::Create);
}

BasicVersion SystemWatchdogLibrary::GetLibraryVersion()
{
    return BasicVersion("2024.0.8 LTS", 24, 0, 8, 183, "");
}

} // namespace Kiv::System::Watchdog

extern "C" Kiv::System::Acf::ILibrary& KivDynamicLibraryMain(Kiv::AppDomain& appDomain)
{
    using Kiv::System::Watchdog::SystemWatchdogLibrary;
    static std::once_flag createOnce;
    std::call_once(createOnce, [&appDomain] {
        SystemWatchdogLibrary::CreateInstance(appDomain);
        std::atexit([] { SystemWatchdogLibrary::DisposeInstance(); });
    });
    return SystemWatchdogLibrary::GetInstance();
}
