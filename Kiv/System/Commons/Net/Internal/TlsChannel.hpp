#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Internal/LogAdapter.hpp"
#include "Kiv/System/Commons/Net/IpAddress.hpp"
#include "Kiv/System/Commons/Net/PollMode.hpp"
#include "Kiv/System/Commons/Net/SelectMode.hpp"
#include "Kiv/System/Commons/Net/ShutdownMode.hpp"
#include "Kiv/System/Commons/Net/Socket.hpp"
#include "Kiv/System/Commons/Net/SocketBlockingMode.hpp"
#include "Kiv/System/Commons/Net/SocketDomain.hpp"
#include "Kiv/System/Commons/Net/SocketError.hpp"
#include "Kiv/System/Commons/Net/SocketType.hpp"
#include "Kiv/System/Commons/Net/TlsContext.hpp"
#include "Kiv/System/Commons/Net/TlsOptions.hpp"

#include <openssl/types.h>

#include <chrono>
#include <memory>
#include <vector>

namespace Kiv::System::Commons::Security
{
class Certificate;
}

namespace Kiv::System::Commons::Net::Internal
{

// The connection logic of both TLS sockets: a TCP Socket with an OpenSSL
// connection over its descriptor, run as client or server with a TlsContext,
// blocking or not. A handshake step that cannot finish returns WouldBlock and
// remembers which direction OpenSSL waits for.
//
// No plaintext: Send and Receive refuse to work before the handshake is done.
// Writing to a peer that has gone never raises SIGPIPE.
//
// A listening channel runs the server handshakes of the connections it
// accepts side by side, each on a non-blocking descriptor with a time limit,
// so that a client that connects and stays silent holds up nobody. Accept
// hands out a connection only when its handshake is done; its socket is then
// blocking again, as every accepted socket is.
//
// No lock: one thread uses a channel at a time (its accepted connections may
// go to other threads).
class TlsChannel
{
public:
    // A connection accepted at TCP level: the object its owner hands out, and
    // the channel inside it.
    struct Accepted
    {
        std::shared_ptr<void> owner;
        TlsChannel* channel = nullptr;
    };

    static constexpr std::chrono::milliseconds defaultHandshakeTimeout{30000};
    // Handshakes a listener runs side by side at most: each costs memory and
    // verification work, so further clients wait in the backlog meanwhile.
    static constexpr std::size_t MaxPendingHandshakes = 32;

    virtual ~TlsChannel();

    TlsChannel(const TlsChannel&) = delete;
    TlsChannel& operator=(const TlsChannel&) = delete;

    // The context is set up once; later calls only run the handshake if TCP
    // is connected and TLS is not. The context's exceptions pass on.
    SocketError InitServer(const String& identityStoreName, const String& trustStoreName);
    // The server's certificate must match the host name, or, when none is
    // given, the address connected to; never through its subject's name.
    SocketError InitClient(const String& trustStoreName, const String& identityStoreName, const String& hostName);
    SocketError Connect(const IpAddress& address, int port);
    SocketError TcpConnect(const IpAddress& address, int port);
    Accepted AcceptChannel(IpAddress& address, int& port, SocketError& error);
    Accepted TcpAcceptChannel(IpAddress& address, int& port, SocketError& error);
    void SetCipherList(const String& cipherList);
    // How long an accepted connection may take for its handshake before it is
    // dropped; at least 1 ms.
    void SetHandshakeTimeout(std::chrono::milliseconds timeout);

    // Before the handshake is done: -1 with NotConnected.
    int Send(const void* data, unsigned length, SocketError& error);
    int Receive(void* buffer, unsigned capacity, SocketError& error);
    int Poll(PollMode mode, std::chrono::milliseconds timeout, SocketError& error);
    int PollRead(std::chrono::milliseconds timeout, SocketError& error);
    int PollWrite(std::chrono::milliseconds timeout, SocketError& error);
    int PollConnect(std::chrono::milliseconds timeout, SocketError& error);
    int PollAccept(std::chrono::milliseconds timeout, SocketError& error);
    bool Select(SelectMode mode, std::chrono::microseconds timeout, SocketError& error);

    SocketError RenegotiateSession();
    SocketError UpdateSessionKeys(bool updatePeerKeys);
    bool IsKeyUpdateScheduled() const;
    SocketError GetPeerCertificate(Security::Certificate& certificate);
    // Sends the close notification first when TLS is connected.
    SocketError Shutdown(ShutdownMode mode);
    // The socket alone, both directions; no close notification.
    SocketError Shutdown();
    SocketError Close();

    const std::shared_ptr<Socket>& GetSocket() const noexcept
    {
        return this->socket;
    }

    const std::shared_ptr<TlsContext>& GetContext() const noexcept
    {
        return this->context;
    }

    SSL* GetSsl() const noexcept
    {
        return this->ssl;
    }

    bool IsTlsConnected() const noexcept
    {
        return this->tlsConnected;
    }

    bool IsTcpConnected() const noexcept
    {
        return this->tcpConnected;
    }

    bool IsContextInitialized() const noexcept
    {
        return this->contextInitialized;
    }

    bool IsHandshakePending() const noexcept
    {
        return this->handshakePending;
    }

    // Accepted connections whose handshake is still under way.
    std::size_t GetPendingAcceptCount() const noexcept
    {
        return this->pendingAccepts.size();
    }

protected:
    // className names the owner in exception messages ("TlsSocket").
    // NotSupportedException "TlsSocket supports only socket type 'Tcp'" for
    // another type.
    TlsChannel(Diagnostics::Logging::Internal::LogAdapter& log, const char* className, SocketType type,
        SocketDomain domain, SocketBlockingMode blockingMode, TlsOptions options);
    // A connection accepted at TCP level. With contextInitialized the context
    // is shared; otherwise a context of its own (Default) is made for a later
    // InitServer. ArgumentNullException for a null socket, and for a null
    // context that is to be shared.
    TlsChannel(Diagnostics::Logging::Internal::LogAdapter& log, const char* className,
        std::shared_ptr<Socket> connectedSocket, std::shared_ptr<TlsContext> sharedContext, bool contextInitialized);

    // A new owner around a connection accepted at TCP level.
    virtual Accepted MakeAccepted(
        std::shared_ptr<Socket> acceptedSocket, std::shared_ptr<TlsContext> sharedContext, bool initialized) = 0;
    // Right after a new OpenSSL connection was made.
    virtual void OnSslCreated(SSL*)
    {
    }
    // False when a handshake step begins or completes, true when the set-up
    // or a step did not complete.
    virtual void OnHandshakeIncomplete(bool)
    {
    }
    // Before each handshake step of an accepted connection.
    virtual void BeforeAcceptStep(TlsChannel&)
    {
    }

    SocketError TlsConnect();
    SocketError TlsAccept();
    SocketError CreateSslConnection();
    SocketError HandleSslResult(int result, int* sslErrorOut = nullptr);
    void ClearOpenSslErrors();

    Diagnostics::Logging::Internal::LogAdapter& GetLogAdapter() const noexcept
    {
        return *this->log;
    }

private:
    struct PendingAccept
    {
        Accepted accepted;
        std::chrono::steady_clock::time_point deadline;
    };

    // Makes the server's certificate answer for the name or address.
    bool RequirePeerIdentity();
    // Takes a newly accepted connection into the handshakes under way, or
    // hands it out at once when this channel's context is not set up.
    bool AdmitAccepted(Accepted& accepted, SocketError& error);
    // Runs one step of a pending handshake; true when it ended (done or
    // failed), with the result in error and the connection in accepted.
    bool StepPendingAccept(std::size_t index, Accepted& accepted, IpAddress& address, int& port, SocketError& error);
    // Waits until the listening socket or a pending handshake can go on, or a
    // handshake's time is up, but at most the time-out (negative: no limit).
    // 1 ready, 0 time-out, -1 failure.
    int WaitForAcceptable(std::chrono::milliseconds timeout, std::vector<short>* readiness, SocketError& error);
    bool IsSslTls13() const;
    int PollHandshake(std::chrono::milliseconds timeout, SocketError& error);
    bool SelectHandshake(std::chrono::microseconds timeout, SocketError& error);

    Diagnostics::Logging::Internal::LogAdapter* log;
    const char* className;
    std::shared_ptr<Socket> socket;
    SSL* ssl = nullptr;
    std::shared_ptr<TlsContext> context;
    std::vector<PendingAccept> pendingAccepts;
    std::chrono::milliseconds handshakeTimeout = defaultHandshakeTimeout;
    bool tlsConnected = false;
    bool tcpConnected = false;
    bool sslAttached = false;
    bool contextInitialized = false;
    bool handshakePending = false;
    bool handshakeWantsRead = false;
    String hostName;
    // The address given to TcpConnect: a non-blocking connect does not leave
    // it in the socket.
    IpAddress connectedAddress;
    bool hasConnectedAddress = false;
};

} // namespace Kiv::System::Commons::Net::Internal
