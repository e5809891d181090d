#pragma once

#include "CommonRemoting/StreamSettings.hpp"

#include <cstdint>

namespace CommonRemoting
{

class IAuthorizator;

// The settings record of a remoting server, copied by value: the server keeps
// its own copy and hands references to it (or to its stream part) to its
// channel, end points, sessions and streams. The field names are the attribute
// names of the configuration files.
struct ServerSettings
{
    // Connections a server serves at once unless its configuration says
    // otherwise: every connection holds a worker thread, so an unbounded
    // default lets any peer exhaust the process's threads.
    static constexpr std::uint32_t DefaultMaxConnections = 64;

    // Upper bound on simultaneous connections of one server; 0 lifts the bound
    // (an explicit choice of the configuration).
    std::uint32_t maxConnections = DefaultMaxConnections;
    // Bytes of stack for each worker thread; 0 is the system default.
    std::uint32_t threadStackSize = 0;
    // Handed by reference to every socket stream and remoting stream of the
    // server's connections.
    StreamSettings streamSettings;
    // Whether requests must pass authorization.
    bool authorize = false;
    // Used by the gateway's authorization sink when authorize is set; owned by
    // whoever fills in the settings.
    IAuthorizator* authorizator = nullptr;
};

} // namespace CommonRemoting
