#pragma once

#include "CommonRemoting/IpAddress.hpp"

#include <cstdint>
#include <optional>

namespace CommonRemoting::Internal
{

// Who owns the other end of a TCP connection on this host. A loopback TCP
// listener serves without authentication, so, like the local sockets, it
// accepts only peers that run with this process's effective user or as root;
// the owner of the peer's socket comes from the kernel's socket diagnostics
// (NETLINK_SOCK_DIAG), looked up by the connection's four addresses.
class LoopbackPeer
{
public:
    // The answer of one look-up: the owner, or why there is none.
    struct Lookup
    {
        std::optional<std::uint32_t> owner;
        // errno of the look-up that failed (out of descriptors, no netlink,
        // no answer); 0 when the kernel answered but knows no such socket.
        int error = 0;
    };

    // As FindOwner, and tells why an owner could not be found.
    static Lookup LookUpOwner(IpAddress source, std::int32_t sourcePort, IpAddress destination,
        std::int32_t destinationPort);
    // The user owning the TCP socket whose own end is source:sourcePort and
    // whose peer is destination:destinationPort (addresses and ports as the
    // accepting side sees its peer and itself); nothing when the socket is
    // not found or the kernel cannot be asked.
    static std::optional<std::uint32_t> FindOwner(IpAddress source, std::int32_t sourcePort, IpAddress destination,
        std::int32_t destinationPort);
    // The peer's socket is owned by this process's effective user or by root.
    static bool IsTrusted(IpAddress peer, std::int32_t peerPort, IpAddress local, std::int32_t localPort);
    // The look-up found an owner, and it is this process's effective user or root.
    static bool IsTrusted(const Lookup& lookup);
};

} // namespace CommonRemoting::Internal
