#pragma once

#include <cstdint>

namespace Kiv::Plc::Commons::Domain
{

// The state of the PLC: the low six bits (StateMask) the state part, the
// higher bits flags.
enum class PlcState : std::uint32_t
{
    None = 0,
    Ready = 1,
    Stop = 2,
    Running = 3,
    Halt = 4,
    StateMask = 0x3F,
    Warning = 0x40,
    Error = 0x80,
    Suspended = 0x100,
    FatalError = 0x200,
    Blocked = 0x400,
    Loading = 0x1000,
    Starting = 0x2000,
    Stopping = 0x4000,
    Resetting = 0x8000,
    Changing = 0x10000,
    Hot = 0x20000,
    Forcing = 0x40000,
    Debugging = 0x80000,
    Warm = 0x100000,
    StartingDelayed = 0x200000,
    DcgFailed = 0x20000000,
    DcgNotPossible = 0x40000000,
    DcgRealTimeViolation = 0x80000000,
};

} // namespace Kiv::Plc::Commons::Domain
