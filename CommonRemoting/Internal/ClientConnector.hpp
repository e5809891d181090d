#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace CommonRemoting
{
class Channel;
class RemoteEndPointBase;
class RemotingSocketBase;
class Url;
} // namespace CommonRemoting

namespace CommonRemoting::Internal
{

// Opens the transport of a client connection within a time-out. A blocking
// connect lasts as long as the kernel lets it (minutes for a TCP peer that
// never answers, without end for a local listener whose backlog is full), and
// nothing can end it from outside without racing the socket's bookkeeping, so
// the client's socket is made non-blocking: the connect is started and then
// waited for (TCP) or tried again (a local socket whose listener is busy)
// until it succeeds, fails or the time runs out. The streams over the socket
// wait for it before every transfer, so it serves like a blocking one after.
// A TLS socket's connect goes on through the TLS handshake, step by step, so
// that the time-out bounds both a silent peer and one that accepts TCP but
// never answers the handshake; afterwards it is the non-blocking socket that
// the TLS transport makes of every connection.
class ClientConnector
{
public:
    // The connected end point of an ipc, tcp or tls URL, made as the client
    // channel makes its end points (the same settings; registered with the
    // channel); null when the connection could not be made in time. timeout
    // in milliseconds, for tls the TCP connect and the handshake together;
    // below 1 without limit. Another scheme throws CommonRemotingException
    // "Invalid url for remote endpoint: <url>"; a tcp host that is not an
    // address throws "Invalid IpAddress occurs: <host>".
    static std::shared_ptr<RemoteEndPointBase> Connect(Channel& channel, const Url& url,
        const std::string& endPointText, const std::string& identityStore, std::int32_t timeout);

    // Connects a non-blocking socket (of any of the three transports) within
    // the time-out; false when refused, failed or late.
    static bool ConnectSocket(RemotingSocketBase& socket, const Url& url, std::int32_t timeout);

private:
    // The end point over the connected socket, registered with the channel.
    static std::shared_ptr<RemoteEndPointBase> Register(Channel& channel, const Url& url,
        std::int32_t sessionTimeout, std::shared_ptr<RemotingSocketBase> socket);
};

} // namespace CommonRemoting::Internal
