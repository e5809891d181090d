# What other processes ask of the device's switches.
service Kiv::Hardware::DeviceHmi::Services::Internal::ISwitchesService
provider "Kiv"
include "Kiv/Hardware/DeviceHmi/Services/Internal/StartStopSwitchState.hpp"
scalar StartStopSwitchState

method bool HasStartStopSwitch()
method StartStopSwitchState GetStartStopSwitch()
