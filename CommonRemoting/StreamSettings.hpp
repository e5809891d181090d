#pragma once

#include <cstdint>

namespace CommonRemoting
{

// The stream part of the server settings, handed to every remoting stream.
struct StreamSettings
{
    // Milliseconds.
    std::int32_t sendTimeout = 5000;
    // Milliseconds.
    std::int32_t receiveTimeout = 5000;
    std::uint32_t readBufferSize = 256;
    std::uint32_t writeBufferSize = 256;
};

} // namespace CommonRemoting
