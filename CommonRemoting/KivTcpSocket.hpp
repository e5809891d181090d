#pragma once

#include "CommonRemoting/Internal/FrameworkSocket.hpp"
#include "CommonRemoting/TcpSettings.hpp"
#include "Kiv/System/Commons/Net/Socket.hpp"
#include "Kiv/System/Commons/Net/SocketError.hpp"

#include <memory>

namespace CommonRemoting
{

// A plain IPv4 TCP socket (tcp URLs: the host is a dotted IPv4 address or a
// spelling of localhost).
class KivTcpSocket
    : public Internal::FrameworkSocket<Kiv::System::Commons::Net::Socket, Kiv::System::Commons::Net::SocketError>
{
public:
    // A new stream socket with no-delay as the settings say, address reuse on
    // and linger on with 1 second. A failing option is recorded, not thrown.
    KivTcpSocket(bool blocking, const TcpSettings& settings);
    // Wraps a socket that Accept returned.
    explicit KivTcpSocket(std::shared_ptr<Kiv::System::Commons::Net::Socket> socket);
    ~KivTcpSocket() override;

    bool IsConnected() override;
    std::shared_ptr<RemotingSocketBase> Accept(Url& peer, int& error) override;
    // Both throw CommonRemotingException "Invalid IpAddress occurs: <host>"
    // for a host that is not an IPv4 address.
    bool Bind(const Url& url, int& error) override;
    bool Connect(const Url& url, int& error) override;
    bool Listen(unsigned backlog, int& error) override;
    std::int32_t Send(const void* data, std::int32_t length, int& error) override;
    std::int32_t Receive(void* buffer, std::int32_t length, int& error) override;
    RemotingSocketError MapErrorCode(std::int32_t nativeError) const override;
    // The table from the core library's socket errors, which the TLS socket reports too.
    static RemotingSocketError MapNetSocketError(std::int32_t nativeError);
};

} // namespace CommonRemoting
