#pragma once

#include "CommonRemoting/IpAddress.hpp"

#include <cstdint>
#include <string>

namespace CommonRemoting
{

// How a TCP or TLS listener or end point is set up. Copied by value.
struct TcpSettings
{
    TcpSettings() = default;
    TcpSettings(std::int32_t port, IpAddress ipAddress, std::int32_t connectionsBacklog, bool socketNoDelay,
                bool encrypted, std::int32_t sessionTimeout)
        : port(port), ipAddress(ipAddress), connectionsBacklog(connectionsBacklog), socketNoDelay(socketNoDelay),
          encrypted(encrypted), sessionTimeout(sessionTimeout)
    {
    }

    std::int32_t port = 0;
    // The address a listener binds to, or the server of a client end point.
    IpAddress ipAddress;
    std::int32_t connectionsBacklog = 5;
    // Switches the send delay (Nagle) off.
    bool socketNoDelay = true;
    // TLS instead of plain TCP.
    bool encrypted = false;
    // Milliseconds; handed to the end points of the connections.
    std::int32_t sessionTimeout = 0;
    // A listener's bounds against peers that hold a connection without using
    // it (milliseconds, below 1: none). idleTimeout replaces a sessionTimeout
    // below 1, so an idle peer cannot keep its slot for ever; requestTimeout
    // bounds the reading of one request as a whole, which the receive
    // time-out cannot, as every byte restarts it.
    std::int32_t idleTimeout = DefaultIdleTimeout;
    std::int32_t requestTimeout = DefaultRequestTimeout;
    static constexpr std::int32_t DefaultIdleTimeout = 300000;
    static constexpr std::int32_t DefaultRequestTimeout = 60000;
    // Read only by the gateway, which refuses it together with an address.
    std::string interfaceName;
    // Carried for the creation of remote end points; the sockets do not read it.
    std::string endPointText;
    // Certificate and key of a TLS server; empty for clients.
    std::string identityStore;
};

} // namespace CommonRemoting
