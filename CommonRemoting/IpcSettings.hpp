#pragma once

#include <cstdint>
#include <string>

namespace CommonRemoting
{

// How a local (ipc) listener or end point is set up. Copied by value.
struct IpcSettings
{
    IpcSettings() = default;
    // A null name gives an empty one.
    IpcSettings(const char* socketName, std::int32_t connectionsBacklog, std::int32_t sessionTimeout)
        : socketName(socketName != nullptr ? socketName : ""), connectionsBacklog(connectionsBacklog),
          sessionTimeout(sessionTimeout)
    {
    }

    // The host part of an ipc URL: a name in the abstract namespace.
    std::string socketName;
    std::int32_t connectionsBacklog = 5;
    // Milliseconds; handed to the end points of the connections.
    std::int32_t sessionTimeout = 0;
};

} // namespace CommonRemoting
