#pragma once

#include <cstdint>
#include <string>

namespace CommonRemoting
{

// Settings of the outgoing connections of a process.
struct ClientSettings
{
    ClientSettings() = default;
    explicit ClientSettings(std::int32_t connectTimeout) : connectTimeout(connectTimeout) {}

    // Milliseconds; -1 means no limit.
    std::int32_t connectTimeout = 3000;
    // The store against which a TLS client checks the server.
    std::string trustStore;
};

} // namespace CommonRemoting
