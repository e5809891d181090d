#pragma once

#include <cstdint>

namespace Kiv::System::Commons::Net
{

// The kind of a socket; the value goes to the socket service unchanged.
enum class SocketType : std::uint32_t
{
    Tcp = 1,
    Udp = 2
};

} // namespace Kiv::System::Commons::Net
