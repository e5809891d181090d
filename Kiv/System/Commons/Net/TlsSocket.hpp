#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Net/Internal/TlsChannel.hpp"
#include "Kiv/System/Commons/Net/IpAddress.hpp"
#include "Kiv/System/Commons/Net/Socket.hpp"
#include "Kiv/System/Commons/Net/SocketError.hpp"
#include "Kiv/System/Commons/Net/TlsContext.hpp"
#include "Kiv/System/Commons/Net/TlsOptions.hpp"

#include <memory>

namespace Kiv::System::Commons::Net
{

// A TCP socket with a TLS layer over OpenSSL: TCP connect, then the handshake
// as client or server with a TlsContext, then sending and receiving through
// TLS, blocking or not (a step that cannot finish returns WouldBlock, and
// PollConnect waits for the direction OpenSSL asked for).
//
// Failures of the connection are SocketError results; exceptions only for
// misuse and for failures of setting up the context. Nothing passes in plain
// text: before the handshake is done, Send and Receive give -1 with
// NotConnected.
//
// A listener hands out connections whose handshake is done; the handshakes
// of several clients run side by side, each limited in time
// (SetHandshakeTimeout), so that a silent client holds up nobody.
//
// One thread uses a socket at a time.
class TlsSocket : private Internal::TlsChannel
{
public:
    // NotSupportedException "TlsSocket supports only socket type 'Tcp'" for
    // another type.
    TlsSocket(SocketType type, SocketDomain domain, SocketBlockingMode blockingMode, TlsOptions options);
    TlsSocket(SocketType type, SocketDomain domain, SocketBlockingMode blockingMode);
    // Wraps a socket accepted at TCP level: with contextInitialized it shares
    // the context, otherwise it gets one of its own for a later InitServer.
    TlsSocket(std::shared_ptr<Socket> connectedSocket, std::shared_ptr<TlsContext> context, bool contextInitialized);
    // Shuts the connection down and closes it; no close notification.
    ~TlsSocket() override;

    // To bind, listen and set socket options.
    using TlsChannel::GetSocket;
    using TlsChannel::GetContext;
    using TlsChannel::IsTlsConnected;
    using TlsChannel::IsTcpConnected;
    using TlsChannel::IsHandshakePending;

    using TlsChannel::InitServer;
    using TlsChannel::InitClient;
    using TlsChannel::Connect;
    using TlsChannel::TcpConnect;
    // A connection whose handshake is done, or empty with the error
    // (WouldBlock on a non-blocking listener with nothing ready, TimedOut for
    // a handshake dropped after its time, the handshake's failure otherwise).
    // When this listener's context is not set up, the connection comes at
    // once, without handshake; its InitServer runs it.
    std::shared_ptr<TlsSocket> Accept(IpAddress& address, int& port, SocketError& error);
    std::shared_ptr<TlsSocket> TcpAccept(IpAddress& address, int& port, SocketError& error);
    // For every socket that shares the context; ArgumentException when
    // OpenSSL refuses the list.
    void SetCipherList(String cipherList);
    using TlsChannel::SetHandshakeTimeout;
    using TlsChannel::GetPendingAcceptCount;
    using TlsChannel::MaxPendingHandshakes;

    using TlsChannel::Send;
    using TlsChannel::Receive;
    using TlsChannel::Poll;
    using TlsChannel::PollRead;
    using TlsChannel::PollWrite;
    using TlsChannel::PollConnect;
    using TlsChannel::PollAccept;
    using TlsChannel::Select;

    using TlsChannel::RenegotiateSession;
    using TlsChannel::UpdateSessionKeys;
    using TlsChannel::IsKeyUpdateScheduled;
    using TlsChannel::GetPeerCertificate;
    using TlsChannel::Shutdown;
    using TlsChannel::Close;

private:
    Accepted MakeAccepted(
        std::shared_ptr<Socket> acceptedSocket, std::shared_ptr<TlsContext> sharedContext, bool initialized) override;
};

} // namespace Kiv::System::Commons::Net
