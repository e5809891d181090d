#pragma once

#include <cstdint>

namespace Kiv::System::Commons::Net
{

// What a socket's Select waits for; the value goes to the socket service
// unchanged (Read and Accept wait until readable, Write and Connect until
// writable, Error only for the time-out).
enum class SelectMode : std::uint32_t
{
    Read = 0,
    Write = 1,
    Error = 2,
    Connect = 3,
    Accept = 4
};

} // namespace Kiv::System::Commons::Net
