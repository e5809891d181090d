#include "CommonRemoting/Internal/LoopbackPeer.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace CommonRemoting::Internal
{

namespace
{
// One look-up is one request and one answer; the kernel answers at once, the
// time-out only bounds a kernel that does not.
constexpr int AnswerTimeoutSeconds = 1;

class NetlinkSocket
{
public:
    NetlinkSocket() : descriptor(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG)) {}
    ~NetlinkSocket()
    {
        if (this->descriptor >= 0)
        {
            ::close(this->descriptor);
        }
    }
    NetlinkSocket(const NetlinkSocket&) = delete;
    NetlinkSocket& operator=(const NetlinkSocket&) = delete;
    int Get() const noexcept { return this->descriptor; }

private:
    int descriptor;
};

struct Request
{
    nlmsghdr header;
    inet_diag_req_v2 body;
};
} // namespace

std::optional<std::uint32_t> LoopbackPeer::FindOwner(IpAddress source, std::int32_t sourcePort, IpAddress destination,
    std::int32_t destinationPort)
{
    return LookUpOwner(source, sourcePort, destination, destinationPort).owner;
}

LoopbackPeer::Lookup LoopbackPeer::LookUpOwner(IpAddress source, std::int32_t sourcePort, IpAddress destination,
    std::int32_t destinationPort)
{
    if (sourcePort <= 0 || sourcePort > 65535 || destinationPort <= 0 || destinationPort > 65535)
    {
        return {};
    }
    NetlinkSocket socket;
    if (socket.Get() < 0)
    {
        return {std::nullopt, errno};
    }
    timeval timeout{AnswerTimeoutSeconds, 0};
    ::setsockopt(socket.Get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));

    Request request{};
    request.header.nlmsg_len = sizeof(request);
    request.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.header.nlmsg_seq = 1;
    request.body.sdiag_family = AF_INET;
    request.body.sdiag_protocol = IPPROTO_TCP;
    request.body.idiag_states = ~0U;
    // The addresses are kept in network byte order already.
    request.body.id.idiag_sport = htons(static_cast<std::uint16_t>(sourcePort));
    request.body.id.idiag_dport = htons(static_cast<std::uint16_t>(destinationPort));
    request.body.id.idiag_src[0] = source.GetAddress();
    request.body.id.idiag_dst[0] = destination.GetAddress();
    request.body.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    request.body.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;

    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    ssize_t sent = 0;
    do
    {
        sent = ::sendto(socket.Get(), &request, sizeof(request), 0, reinterpret_cast<sockaddr*>(&kernel),
            sizeof(kernel));
    } while (sent < 0 && errno == EINTR);
    if (sent != static_cast<ssize_t>(sizeof(request)))
    {
        return {std::nullopt, sent < 0 ? errno : EIO};
    }

    alignas(nlmsghdr) std::array<char, 8192> answer{};
    ssize_t received = 0;
    do
    {
        received = ::recv(socket.Get(), answer.data(), answer.size(), 0);
    } while (received < 0 && errno == EINTR);
    if (received <= 0)
    {
        return {std::nullopt, received < 0 ? errno : EIO};
    }
    auto length = static_cast<unsigned>(received);
    for (auto* message = reinterpret_cast<nlmsghdr*>(answer.data()); NLMSG_OK(message, length);
         message = NLMSG_NEXT(message, length))
    {
        if (message->nlmsg_type == SOCK_DIAG_BY_FAMILY &&
            message->nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg)))
        {
            inet_diag_msg diag{};
            std::memcpy(&diag, NLMSG_DATA(message), sizeof(diag));
            return {diag.idiag_uid, 0};
        }
        if (message->nlmsg_type == NLMSG_ERROR &&
            message->nlmsg_len >= NLMSG_LENGTH(sizeof(nlmsgerr)))
        {
            nlmsgerr failure{};
            std::memcpy(&failure, NLMSG_DATA(message), sizeof(failure));
            // The kernel answers ENOENT for a socket it does not know.
            return {std::nullopt, failure.error == -ENOENT ? 0 : -failure.error};
        }
        if (message->nlmsg_type == NLMSG_ERROR || message->nlmsg_type == NLMSG_DONE)
        {
            return {};
        }
    }
    return {};
}

bool LoopbackPeer::IsTrusted(IpAddress peer, std::int32_t peerPort, IpAddress local, std::int32_t localPort)
{
    return IsTrusted(LookUpOwner(peer, peerPort, local, localPort));
}

bool LoopbackPeer::IsTrusted(const Lookup& lookup)
{
    return lookup.owner.has_value() && (*lookup.owner == 0 || *lookup.owner == ::geteuid());
}

} // namespace CommonRemoting::Internal
