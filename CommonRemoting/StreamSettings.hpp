#pragma once

#include <cstdint>

namespace CommonRemoting
{

// The stream part of the server settings, handed by reference to every socket
// stream and remoting stream of a server's connections.
struct StreamSettings
{
    // Milliseconds.
    std::int32_t sendTimeout = 5000;
    // Milliseconds.
    std::int32_t receiveTimeout = 5000;
    // Bytes.
    std::uint32_t readBufferSize = 256;
    // Bytes.
    std::uint32_t writeBufferSize = 256;
};

} // namespace CommonRemoting
