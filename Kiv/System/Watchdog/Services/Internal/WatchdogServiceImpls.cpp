#include "Kiv/System/Watchdog/Internal/SystemWatchdogManagerInstance.hpp"
#include "Kiv/System/Watchdog/Services/Internal/WatchdogConfigServiceImpl.hpp"
#include "Kiv/System/Watchdog/Services/Internal/WatchdogInfoServiceImpl.hpp"

namespace Kiv::System::Watchdog::Services::Internal
{

using Watchdog::Internal::SystemWatchdogManagerInstance;

// Each call holds the manager until it returns.

WatchdogStatusInfo WatchdogInfoServiceImpl::GetWatchdogStatusInfo(std::uint32_t& rebootCount)
{
    return SystemWatchdogManagerInstance::Acquire()->GetWatchdogStatusInfo(rebootCount);
}

void WatchdogInfoServiceImpl::QuitWatchdog()
{
    SystemWatchdogManagerInstance::Acquire()->QuitWatchdog();
}

WatchdogReadResult WatchdogConfigServiceImpl::Read(WatchdogConfigId id)
{
    return SystemWatchdogManagerInstance::Acquire()->ReadConfig(id);
}

WatchdogConfigResult WatchdogConfigServiceImpl::Write(WatchdogConfigId id, const Rsc::Services::RscVariant<512>& value)
{
    return SystemWatchdogManagerInstance::Acquire()->WriteConfig(id, value);
}

} // namespace Kiv::System::Watchdog::Services::Internal
