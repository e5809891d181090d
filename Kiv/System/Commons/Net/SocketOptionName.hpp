#pragma once

#include <cstdint>

namespace Kiv::System::Commons::Net
{

// The socket options a socket can set and read; the value goes to the socket
// service unchanged, which refuses any other value with -1. Value types:
// int (0 or 1) for the four switches, unsigned milliseconds for UserTimeout,
// int seconds or count for the keep-alive tuning, two ints (on, seconds) for
// Linger, the system's time value for the two time-outs.
enum class SocketOptionName : std::uint32_t
{
    NoDelay = 1,
    ReuseAddress = 4,
    KeepAlive = 8,
    Broadcast = 32,
    UserTimeout = 100,
    KeepAliveIdleTime = 101,
    KeepAliveProbeInterval = 102,
    KeepAliveProbeCount = 103,
    Linger = 128,
    ReceiveTimeout = 512,
    SendTimeout = 2048
};

} // namespace Kiv::System::Commons::Net
