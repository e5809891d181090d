#pragma once

#include <cstdint>

namespace Kiv::System::Commons::Net
{

// What a socket's Poll waits for; the value goes to the socket service
// unchanged (Read and Accept wait for input, Write and Connect until
// writable, None is refused).
enum class PollMode : std::uint32_t
{
    None = 0,
    Read = 1,
    Write = 2,
    Connect = 3,
    Accept = 4
};

} // namespace Kiv::System::Commons::Net
