# What other processes ask of the system watchdog: its status (greater than 1:
# the watchdog holds the PLC) and an information word.
service Kiv::System::Watchdog::Services::Internal::IWatchdogInfoService
provider "Kiv"

method int32_t GetWatchdogStatusInfo(out uint32_t info)
