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
    // What the decoded arguments of one request may make the server allocate
    // unless the configuration says otherwise.
    static constexpr std::uint32_t DefaultMaxRequestAllocation = 16u * 1024 * 1024;

    // Upper bound on simultaneous connections of one server; 0 lifts the bound
    // (an explicit choice of the configuration).
    std::uint32_t maxConnections = DefaultMaxConnections;
    // Bytes of stack for each worker thread; 0 is the system default.
    std::uint32_t threadStackSize = 0;
    // Handed by reference to every socket stream and remoting stream of the
    // server's connections.
    StreamSettings streamSettings;
    // Bytes that decoding the arguments of one request may allocate on the
    // server (array elements grow far beyond their bytes on the wire: a 1-byte
    // Void becomes a whole variant). A request over it ends its connection;
    // 0 lifts the bound (an explicit choice of the configuration).
    std::uint32_t maxRequestAllocation = DefaultMaxRequestAllocation;
    // Whether requests must pass authorization.
    bool authorize = false;
    // Used by the gateway's authorization sink when authorize is set; owned by
    // whoever fills in the settings.
    IAuthorizator* authorizator = nullptr;
};

} // namespace CommonRemoting
