#pragma once

#include "CommonRemoting/RemotingSocketBase.hpp"
#include "CommonRemoting/TcpSettings.hpp"

#include <memory>

namespace Kiv::System::Commons::Net
{
class Socket;
}

namespace CommonRemoting
{

// A plain IPv4 TCP socket (tcp URLs: the host is a dotted IPv4 address or a
// spelling of localhost).
class KivTcpSocket : public RemotingSocketBase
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
    bool Shutdown() override;
    bool ShutdownListening() override;
    bool IsDataAvailable(std::int32_t timeout, int& error) override;
    RemotingSocketError MapErrorCode(std::int32_t nativeError) const override;
    bool WaitUntilReady(bool forSend, std::int32_t timeout) override;

    void Close();

private:
    std::shared_ptr<Kiv::System::Commons::Net::Socket> socket;
};

} // namespace CommonRemoting
