#pragma once

#include <cstdint>

namespace Kiv::System::Commons::Net
{

// The directions a socket's Shutdown closes. One above the system's
// numbering: the sockets hand the service the value minus one.
enum class ShutdownMode : std::uint32_t
{
    None = 0,
    Read = 1,
    Write = 2,
    ReadWrite = 3
};

} // namespace Kiv::System::Commons::Net
