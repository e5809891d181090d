#pragma once

#include <cstdint>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/IServiceObject.hpp"

namespace Kiv::System::Ve
{

// One BSD socket of the IPv4 or the local domain. Apart from construction and
// the removal of a socket file no operation raises: failures come back as
// Windows Sockets error numbers, so callers treat them alike on every
// platform.
//
// IPv4 addresses are the 32-bit value of the address as it lies in memory in
// network byte order; ports are host-order integers.
class ISocketService : public virtual IServiceObject
{
public:
    enum class SocketType : std::uint32_t
    {
        Stream = 1,
        Datagram = 2
    };

    enum class SocketDomain : std::uint32_t
    {
        Inet = 1,
        Local = 3
    };

    // Any value other than NonBlocking means blocking.
    enum class SocketBlockingMode : std::uint32_t
    {
        Blocking = 1,
        NonBlocking = 2
    };

    // 0 and 4 wait until readable, 1 and 3 until writable, any other value for
    // neither (only the timeout).
    enum class SelectMode : std::uint32_t
    {
        Read = 0,
        Write = 1,
        WriteReady = 3,
        ReadReady = 4
    };

    // 1 and 4 wait for input, 2 and 3 until writable; others are invalid.
    enum class PollMode : std::uint32_t
    {
        Input = 1,
        Output = 2,
        Writable = 3,
        Readable = 4
    };

    // Passed to the system unchanged.
    enum class ShutdownMode : std::uint32_t
    {
        Receive = 0,
        Send = 1,
        Both = 2
    };

    enum class SocketOptionName : std::uint32_t
    {
        NoDelay = 1,
        ReuseAddress = 4,
        KeepAlive = 8,
        Broadcast = 32,
        UserTimeout = 100,
        KeepAliveIdleTime = 101,
        KeepAliveProbeInterval = 102,
        KeepAliveProbeCount = 103,
        Linger = 128,
        ReceiveTimeout = 512,
        SendTimeout = 2048
    };

    // 0, -1 for an error without translation, otherwise the Windows Sockets
    // error number of the same meaning.
    enum class SocketError : std::int32_t
    {
        None = 0,
        Any = -1,
        Interrupted = 10004,               // WSAEINTR
        InvalidArgument = 10022,           // WSAEINVAL
        WouldBlock = 10035,                // WSAEWOULDBLOCK
        InProgress = 10036,                // WSAEINPROGRESS
        AlreadyInProgress = 10037,         // WSAEALREADY
        NotSocket = 10038,                 // WSAENOTSOCK
        DestinationAddressRequired = 10039, // WSAEDESTADDRREQ
        MessageSize = 10040,               // WSAEMSGSIZE
        NoProtocolOption = 10042,          // WSAENOPROTOOPT
        OperationNotSupported = 10045,     // WSAEOPNOTSUPP
        AddressFamilyNotSupported = 10047, // WSAEAFNOSUPPORT
        AddressInUse = 10048,              // WSAEADDRINUSE
        AddressNotAvailable = 10049,       // WSAEADDRNOTAVAIL
        ConnectionAborted = 10053,         // WSAECONNABORTED
        ConnectionReset = 10054,           // WSAECONNRESET
        NoBuffers = 10055,                 // WSAENOBUFS
        IsConnected = 10056,               // WSAEISCONN
        NotConnected = 10057,              // WSAENOTCONN
        Shutdown = 10058,                  // WSAESHUTDOWN
        TimedOut = 10060,                  // WSAETIMEDOUT
        ConnectionRefused = 10061,         // WSAECONNREFUSED
        HostDown = 10064,                  // WSAEHOSTDOWN
        HostUnreachable = 10065,           // WSAEHOSTUNREACH
        VersionNotSupported = 10092        // WSAVERNOTSUPPORTED
    };

    // Who is at the other end of a connected local socket, as the kernel
    // recorded it when the connection was made.
    struct PeerCredentials
    {
        std::int32_t processId = 0;
        std::uint32_t userId = 0;
        std::uint32_t groupId = 0;
    };

    ~ISocketService() override = default;

    // Port 0 binds to a port the system chooses; the port bound is written back.
    virtual SocketError Bind(std::uint32_t address, std::int32_t& port) = 0;
    // Always in the abstract namespace.
    virtual SocketError Bind(const Kiv::BasicString<char>& name) = 0;
    // The caller owns the result; null on failure.
    virtual ISocketService* Accept(std::uint32_t& address, std::int32_t& port, SocketError& error) = 0;
    virtual ISocketService* Accept(Kiv::BasicString<char>& name, SocketError& error) = 0;
    virtual SocketError Connect(std::uint32_t address, std::int32_t port) = 0;
    virtual SocketError Connect(const Kiv::BasicString<char>& name) = 0;
    virtual SocketError Listen(std::int32_t backlog) = 0;
    virtual SocketError SetSockOpt(SocketOptionName option, const void* value, std::uint32_t length) = 0;
    // The length the system writes back is not returned.
    virtual SocketError GetSockOpt(SocketOptionName option, void* value, std::uint32_t length) = 0;
    // timeoutUs with all bits set waits without limit; returns the number of
    // ready sockets (0 on time-out) or -1.
    virtual std::int32_t Select(SelectMode mode, std::uint32_t timeoutUs, SocketError& error) = 0;
    // timeoutMs is taken as a signed value: one with the top bit set waits
    // without limit. Returns 1 when ready, 0 on time-out, -1 on failure.
    virtual std::int32_t Poll(PollMode mode, std::uint32_t timeoutMs, SocketError& error) = 0;
    virtual SocketError Close() = 0;
    // Both directions.
    virtual SocketError Shutdown() = 0;
    virtual SocketError Shutdown(ShutdownMode mode) = 0;
    virtual std::int32_t Send(const void* data, std::uint32_t length, SocketError& error) = 0;
    virtual std::int32_t SendTo(const void* data, std::uint32_t length, SocketError& error, std::uint32_t address,
                                std::int32_t port) = 0;
    // 0 at the peer's orderly end.
    virtual std::int32_t Recv(void* buffer, std::uint32_t length, SocketError& error) = 0;
    virtual std::int32_t RecvFrom(void* buffer, std::uint32_t length, SocketError& error, std::uint32_t& address,
                                  std::int32_t& port) = 0;
    virtual SocketError SetOptionBlocking(bool blocking) = 0;
    virtual SocketError SetOptionLinger(bool on, std::uint32_t seconds) = 0;
    virtual SocketError GetOptionLinger(bool& on, std::uint32_t& seconds) = 0;
    virtual SocketError SetOptionUserTimeout(std::uint32_t milliseconds) = 0;
    virtual SocketError GetOptionUserTimeout(std::uint32_t& milliseconds) = 0;
    virtual SocketError SetOptionKeepAliveIdleTime(std::int32_t seconds) = 0;
    virtual SocketError GetOptionKeepAliveIdleTime(std::int32_t& seconds) = 0;
    virtual SocketError SetOptionKeepAliveProbeInterval(std::int32_t seconds) = 0;
    virtual SocketError GetOptionKeepAliveProbeInterval(std::int32_t& seconds) = 0;
    virtual SocketError SetOptionKeepAliveProbeCount(std::int32_t count) = 0;
    virtual SocketError GetOptionKeepAliveProbeCount(std::int32_t& count) = 0;
    virtual std::int32_t GetSocketDescriptor() = 0;
    // Abstract local sockets carry no file permissions: a server learns who
    // connected from this. NotConnected when the socket has no local peer
    // (not connected, or not of the local domain).
    virtual SocketError GetPeerCredentials(PeerCredentials& credentials) = 0;
};

} // namespace Kiv::System::Ve
