#pragma once

#include <cstdint>

namespace Kiv::Hardware::DeviceHmi::Services::Internal
{

// The position of the device's start/stop switch.
enum class StartStopSwitchState : std::int32_t
{
    Unknown = 0,
    Run = 1,
    Stop = 2,
    MReset = 3,
};

} // namespace Kiv::Hardware::DeviceHmi::Services::Internal
