#pragma once

#include <cstdint>

namespace Kiv::System::Commons::Net
{

// Whether the operations of a new socket wait; the value goes to the socket
// service unchanged.
enum class SocketBlockingMode : std::uint32_t
{
    Blocking = 1,
    NonBlocking = 2
};

} // namespace Kiv::System::Commons::Net
