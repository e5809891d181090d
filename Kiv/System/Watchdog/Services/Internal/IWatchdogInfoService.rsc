# The watchdog status with the count of consecutive resets by the hardware
# watchdog, and the acknowledgement of such a reset.
service Kiv::System::Watchdog::Services::Internal::IWatchdogInfoService
provider "Kiv"
factory
include "Kiv/System/Watchdog/Services/Internal/WatchdogConfigTypes.hpp"

method WatchdogStatusInfo GetWatchdogStatusInfo(out uint32_t rebootCount)
method void QuitWatchdog()
