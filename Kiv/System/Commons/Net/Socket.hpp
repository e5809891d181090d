#pragma once

#include "Kiv/System/Commons/Net/IpAddress.hpp"
#include "Kiv/System/Commons/Net/PollMode.hpp"
#include "Kiv/System/Commons/Net/SelectMode.hpp"
#include "Kiv/System/Commons/Net/ShutdownMode.hpp"
#include "Kiv/System/Commons/Net/SocketBlockingMode.hpp"
#include "Kiv/System/Commons/Net/SocketDomain.hpp"
#include "Kiv/System/Commons/Net/SocketError.hpp"
#include "Kiv/System/Commons/Net/SocketOptionName.hpp"
#include "Kiv/System/Commons/Net/SocketType.hpp"
#include "Kiv/System/Ve/ISocketService.hpp"

#include <atomic>
#include <chrono>
#include <memory>

namespace Kiv::System::Commons::Net
{

// The system's plain IPv4 socket (TCP or UDP): the owner of one socket service
// of the operating-system layer, to which it forwards every operation, plus
// the bookkeeping of the connection (peer, connected and blocking flags).
//
// Results: 0 on success, otherwise the SocketError code the layer reports, or
// -1 when the socket has no service or the layer has no code for the failure.
// Failures are never exceptions here; only the layer's own exceptions at
// construction pass on. Ports outside 0 to 65535 are refused with
// InvalidArgument before any system call.
//
// One thread at a time uses a socket; Shutdown may come from another thread to
// end a Poll, which then reports Shutdown.
class Socket
{
public:
    // A new socket from the service factory. The layer raises VeException for
    // a type or domain outside the enumerations and when it cannot make the
    // socket non-blocking.
    Socket(SocketType type, SocketDomain domain, SocketBlockingMode blockingMode);
    // Adopts the service of an accepted connection (null gives a socket whose
    // operations all fail); the peer is 0.0.0.0 until Accept sets it.
    explicit Socket(std::unique_ptr<Kiv::System::Ve::ISocketService> service);
    // Destroying the service closes its descriptor if it is still open.
    ~Socket();

    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    int Bind(const IpAddress& address, int port);
    // port in: the port to bind (0: the system chooses); out: the port bound.
    int Bind2(const IpAddress& address, int& port);
    int Listen(unsigned backlog);
    // On success the peer is recorded and the socket counts as connected; a
    // failure (InProgress on a non-blocking socket included) records nothing.
    int Connect(const IpAddress& address, int port);
    // The next connection (blocking, whatever this socket is), or an empty
    // pointer; peer, port and error are written in every case.
    std::shared_ptr<Socket> Accept(IpAddress& address, int& port, SocketError& error);
    // Both directions. Shutdown and Close clear the connected flag whatever
    // their result.
    int Shutdown();
    int Shutdown(ShutdownMode mode);
    int Close();

    // Bytes sent, or -1 with the error.
    int Send(const void* data, unsigned length, SocketError& error);
    int SendTo(const void* data, unsigned length, IpAddress address, int port, SocketError& error);
    // Bytes received, 0 at the end of a stream, or -1 with the error.
    int Receive(void* buffer, unsigned capacity, SocketError& error);
    int ReceiveFrom(void* buffer, unsigned capacity, IpAddress& address, int& port, SocketError& error);

    // True when the socket is ready. The time-out is cut to its low 32 bits;
    // -1 waits without limit.
    bool Select(SelectMode mode, std::chrono::microseconds timeout, SocketError& error);
    // 1 ready (the error then tells None, ConnectionReset for a closed peer or
    // Shutdown after a local shutdown), 0 time-out (TimedOut), -1 failure
    // (InvalidArgument for None, NotSocket after Close). The time-out is cut
    // to its low 32 bits; a negative one waits without limit. Without a
    // service: 0 with NotInitialized.
    int Poll(PollMode mode, std::chrono::milliseconds timeout, SocketError& error);

    int SetSocketOption(SocketOptionName option, const void* value, unsigned length);
    // A null length is refused with InvalidArgument.
    int GetSocketOption(SocketOptionName option, void* value, unsigned* length) const;
    int SetOptionReuseAddress(bool on);
    int GetOptionReuseAddress(bool& on) const;
    int SetOptionKeepAlive(bool on);
    int GetOptionKeepAlive(bool& on) const;
    int SetOptionBroadcast(bool on);
    int GetOptionBroadcast(bool& on) const;
    int SetOptionNoDelay(bool on);
    int GetOptionNoDelay(bool& on) const;
    int SetOptionBlocking(bool blocking);
    int SetOptionLinger(bool on, unsigned seconds);
    int GetOptionLinger(bool& on, unsigned& seconds);
    int SetOptionUserTimeout(unsigned milliseconds);
    int GetOptionUserTimeout(unsigned& milliseconds);
    int SetOptionKeepAliveIdleTime(int seconds);
    int GetOptionKeepAliveIdleTime(int& seconds);
    int SetOptionKeepAliveProbeInterval(int seconds);
    int GetOptionKeepAliveProbeInterval(int& seconds);
    int SetOptionKeepAliveProbeCount(int count);
    int GetOptionKeepAliveProbeCount(int& count);

    SocketType GetSocketType() const noexcept { return this->type; }
    SocketDomain GetSocketDomain() const noexcept { return this->domain; }
    bool IsBlocking() const noexcept { return this->blocking; }
    bool IsConnected() const noexcept { return this->connected; }
    // The peer of the last successful Connect or of the accepted connection.
    IpAddress GetRemoteIpAddress() const noexcept { return this->remoteAddress; }
    int GetRemotePort() const noexcept { return this->remotePort; }
    // The system's descriptor (for a TLS layer over this socket); -1 when
    // there is none.
    int GetSocketDescriptor() const;

private:
    int SetBooleanOption(SocketOptionName option, bool on);
    int GetBooleanOption(SocketOptionName option, bool& on) const;

    std::unique_ptr<Kiv::System::Ve::ISocketService> service;
    SocketType type{};
    SocketDomain domain{};
    bool blocking = true;
    IpAddress remoteAddress;
    int remotePort = 0;
    // Cleared by a Shutdown that may come from another thread.
    std::atomic<bool> connected{false};
};

} // namespace Kiv::System::Commons::Net
