#pragma once

#include "CommonRemoting/RemotingSocketBase.hpp"
#include "CommonRemoting/TcpSettings.hpp"
#include "Kiv/System/Commons/Net/SocketError.hpp"
#include "Kiv/System/Commons/Net/TlsSocket.hpp"

#include <atomic>
#include <memory>

namespace CommonRemoting
{

// TLS over an IPv4 TCP socket (tls URLs: the host is a dotted IPv4 address or
// a spelling of localhost).
//
// A socket whose settings name an identity store serves: it presents that
// identity and asks clients for no certificate (they prove who they are at the
// remoting level); its listener hands out connections whose handshake is done.
// Without an identity store the socket is a client: Connect verifies the
// server's chain against the trust store of RemotingSettings::clientSettings
// and the URL's host against the server's certificate, and makes no connection
// at all when no trust store is named. Nothing travels before the handshake.
//
// A client made non-blocking connects step by step, so that its owner can
// bound the whole connect: while the TCP connect or the handshake has not
// finished, Connect fails with InProgress as a TCP connect does, and
// WaitUntilReady for sending waits for what the next step needs; calling
// Connect again takes the next step.
//
// Once a handshake is done the descriptor no longer blocks. A TLS socket that
// polls readable need not hold application data (a TLS 1.3 session ticket, the
// first part of a record), and a blocking read would then wait past the
// stream's time-out; instead Receive and Send report WouldBlock and the stream
// waits again with what is left of its time.
//
// No locks, as the other transports: Shutdown may come from another thread and
// releases a blocked wait or handshake through the descriptor alone.
class KivTlsSocket : public RemotingSocketBase
{
public:
    static constexpr const char* CipherList = "HIGH:!EXPORT:!eNULL:!aNULL:!ADH:!AECDH";

    // A new TLS socket with no-delay as the settings say, address reuse on,
    // linger on with 1 second and the cipher list above; with an identity
    // store in the settings set up as server. A failing option is recorded,
    // not thrown; a missing identity store or a TLS set-up that fails throws
    // the core library's exception.
    KivTlsSocket(bool blocking, const TcpSettings& settings);
    // Wraps a connection that Accept returned.
    explicit KivTlsSocket(std::shared_ptr<Kiv::System::Commons::Net::TlsSocket> socket);
    ~KivTlsSocket() override;

    // Not down, and a handshake completed (as client or as server) without a
    // failure since.
    bool IsConnected() override;
    std::shared_ptr<RemotingSocketBase> Accept(Url& peer, int& error) override;
    // Both throw CommonRemotingException "Invalid IpAddress occurs: <host>"
    // for a host that is not an IPv4 address, before anything is recorded.
    bool Bind(const Url& url, int& error) override;
    bool Connect(const Url& url, int& error) override;
    bool Listen(unsigned backlog, int& error) override;
    std::int32_t Send(const void* data, std::int32_t length, int& error) override;
    std::int32_t Receive(void* buffer, std::int32_t length, int& error) override;
    bool Shutdown() override;
    bool ShutdownListening() override;
    bool IsDataAvailable(std::int32_t timeout, int& error) override;
    RemotingSocketError MapErrorCode(std::int32_t nativeError) const override;
    // A listening socket waits for a connection or for a handshake under way
    // that can go on; a client whose connect is under way waits, for sending,
    // until its next connect step can go on.
    bool WaitUntilReady(bool forSend, std::int32_t timeout) override;

    void Close();

    const std::shared_ptr<Kiv::System::Commons::Net::TlsSocket>& GetTlsSocket() const noexcept
    {
        return this->socket;
    }

private:
    // Data transfers no longer block once the handshake is done (see above).
    Kiv::System::Commons::Net::SocketError StopBlocking();

    static std::int32_t Native(Kiv::System::Commons::Net::SocketError error)
    {
        return static_cast<std::int32_t>(error);
    }

    std::shared_ptr<Kiv::System::Commons::Net::TlsSocket> socket;
    // Set up as server: an identity store was given, or Accept made it.
    bool server = false;
    // Set by Listen on the thread that then starts the accepting one.
    std::atomic<bool> listening{false};
};

} // namespace CommonRemoting
