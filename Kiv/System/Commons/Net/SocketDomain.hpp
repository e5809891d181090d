#pragma once

#include <cstdint>

namespace Kiv::System::Commons::Net
{

// The address family of a socket; the value goes to the socket service
// unchanged, which refuses any other value.
enum class SocketDomain : std::uint32_t
{
    Ipv4 = 1,
    Local = 3
};

} // namespace Kiv::System::Commons::Net
