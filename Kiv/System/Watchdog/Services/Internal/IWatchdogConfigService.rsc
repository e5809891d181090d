# Reading and writing of the system watchdog's configuration values (one:
# may the PLC start after a reset by the hardware watchdog). Served by every
# watchdog instance; answered by the primary's manager of the process.
service Kiv::System::Watchdog::Services::Internal::IWatchdogConfigService
provider "Kiv"
factory
include "Kiv/System/Watchdog/Services/Internal/WatchdogConfigTypes.hpp"
scalar WatchdogConfigId

method WatchdogReadResult Read(in WatchdogConfigId id)
method WatchdogConfigResult Write(in WatchdogConfigId id, in RscVariant<512> value)
