#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/Internal/SocketServiceBase.hpp"

struct sockaddr_in;
struct sockaddr_un;

namespace Kiv::System::Ve::Internal::Linux
{

// One BSD socket of the IPv4 or the local domain.
//
// Local names are always bound in the abstract namespace: a zero byte, the
// name, and zero bytes up to the full address size, which is always passed
// whole. Peers must pad the same way. Connecting by name uses the same form,
// or a file-system path when the object was made for file-system addresses.
//
// isShutdown, isClosed and the descriptor are atomic: one thread may close or
// shut down the socket while another waits in Select or Poll (only a shutdown
// wakes such a waiter; a close does not). Sending and receiving from two
// threads at once is left to the system's guarantees.
class SocketService : public SocketServiceBase
{
public:
    static constexpr std::int32_t invalidSocketDescriptor = -1;
    // Characters of a local name that fit an abstract address (after the
    // leading zero byte, before the last byte of the path).
    static constexpr std::size_t MaxAbstractNameLength = 106;
    // Characters of a file-system path that fit with its terminating zero.
    static constexpr std::size_t MaxPathLength = 107;

    // Throws VeException for a type or domain it does not know, and when a
    // non-blocking socket cannot be switched to non-blocking mode. A failed
    // socket creation is not raised: the descriptor stays invalid and later
    // calls fail with an error value.
    SocketService(SocketType type, SocketDomain domain, SocketBlockingMode blockingMode, bool isAbstract);
    // Takes over an existing socket (an accepted connection); type and domain
    // are unknown, so closing it never removes a socket file.
    explicit SocketService(const std::int32_t* descriptor);
    // Closes the socket; a socket file that cannot be removed is reported on
    // standard error.
    ~SocketService() override;

    SocketService(const SocketService&) = delete;
    SocketService& operator=(const SocketService&) = delete;

    // Nothing to prepare on Linux.
    static void Startup();
    static SocketError TranslateError(int errorNumber);

    SocketError Bind(std::uint32_t address, std::int32_t& port) override;
    // A name longer than MaxAbstractNameLength gives InvalidArgument.
    SocketError Bind(const Kiv::BasicString<char>& name) override;
    ISocketService* Accept(std::uint32_t& address, std::int32_t& port, SocketError& error) override;
    ISocketService* Accept(Kiv::BasicString<char>& name, SocketError& error) override;
    SocketError Connect(std::uint32_t address, std::int32_t port) override;
    // A name that does not fit the address gives InvalidArgument.
    SocketError Connect(const Kiv::BasicString<char>& name) override;
    SocketError Listen(std::int32_t backlog) override;
    SocketError SetSockOpt(SocketOptionName option, const void* value, std::uint32_t length) override;
    SocketError GetSockOpt(SocketOptionName option, void* value, std::uint32_t length) override;
    std::int32_t Select(SelectMode mode, std::uint32_t timeoutUs, SocketError& error) override;
    std::int32_t Poll(PollMode mode, std::uint32_t timeoutMs, SocketError& error) override;
    // Idempotent. Wakes a thread that waits on the socket (it sees NotSocket
    // or the end of its stream). Raises VeException when the file of a
    // file-system socket cannot be removed; the descriptor is closed all the
    // same.
    SocketError Close() override;
    SocketError Shutdown() override;
    SocketError Shutdown(ShutdownMode mode) override;
    std::int32_t Send(const void* data, std::uint32_t length, SocketError& error) override;
    std::int32_t SendTo(const void* data, std::uint32_t length, SocketError& error, std::uint32_t address,
                        std::int32_t port) override;
    // On a local datagram socket, a datagram whose sender runs neither with
    // this process's effective user nor as root is dropped and reported as
    // ConnectionAborted.
    std::int32_t Recv(void* buffer, std::uint32_t length, SocketError& error) override;
    std::int32_t RecvFrom(void* buffer, std::uint32_t length, SocketError& error, std::uint32_t& address,
                          std::int32_t& port) override;
    SocketError SetOptionBlocking(bool blocking) override;
    SocketError SetOptionLinger(bool on, std::uint32_t seconds) override;
    SocketError GetOptionLinger(bool& on, std::uint32_t& seconds) override;
    SocketError SetOptionUserTimeout(std::uint32_t milliseconds) override;
    SocketError GetOptionUserTimeout(std::uint32_t& milliseconds) override;
    SocketError SetOptionKeepAliveIdleTime(std::int32_t seconds) override;
    SocketError GetOptionKeepAliveIdleTime(std::int32_t& seconds) override;
    SocketError SetOptionKeepAliveProbeInterval(std::int32_t seconds) override;
    SocketError GetOptionKeepAliveProbeInterval(std::int32_t& seconds) override;
    SocketError SetOptionKeepAliveProbeCount(std::int32_t count) override;
    SocketError GetOptionKeepAliveProbeCount(std::int32_t& count) override;
    std::int32_t GetSocketDescriptor() override;
    SocketError GetPeerCredentials(PeerCredentials& credentials) override;

private:
    static int GetPosixSocketType(SocketType type);
    static int GetPosixSocketDomain(SocketDomain domain);
    // -1 for an option without a mapping.
    static int GetSocketOptionLevel(SocketOptionName option);
    static int GetLinuxSocketOptionName(SocketOptionName option);
    // False when the name does not fit.
    static bool MakeAbstract(const Kiv::BasicString<char>& name, sockaddr_un& address);
    static bool MakePath(const Kiv::BasicString<char>& name, sockaddr_un& address);
    // Removes the file of a socket bound to a file-system path.
    static void Unlink(int socketDescriptor);
    // Whether a stream peer has closed: a readable socket that yields 0 bytes.
    bool CheckConnectionReset(int socketDescriptor) const;

    ISocketService* Adopt(int acceptedDescriptor, SocketError& error);
    std::int32_t RecvFromTrustedSender(void* buffer, std::uint32_t length, SocketError& error);
    SocketError InetAddress(std::uint32_t address, std::int32_t port, sockaddr_in& result) const;

    const SocketType socketType;
    const SocketDomain socketDomain;
    std::atomic<bool> isShutdown{false};
    std::atomic<bool> isClosed{false};
    std::atomic<std::int32_t> descriptor{invalidSocketDescriptor};
    const bool isAbstract;
    // Calls that may wait on the descriptor; Close gives it back only once
    // they have left (or leaves it to the destructor).
    std::atomic<std::int32_t> callsInFlight{0};
    std::int32_t deferredDescriptor = invalidSocketDescriptor;

    // Counts a call for its whole length and reads the descriptor after
    // counting it, so that Close either sees the call or the call sees the
    // closed (invalid) descriptor.
    class InFlightCall
    {
    public:
        explicit InFlightCall(SocketService& service) : service(service)
        {
            ++service.callsInFlight;
        }
        ~InFlightCall()
        {
            --service.callsInFlight;
        }
        InFlightCall(const InFlightCall&) = delete;
        InFlightCall& operator=(const InFlightCall&) = delete;

        std::int32_t Descriptor() const
        {
            return service.descriptor.load();
        }

    private:
        SocketService& service;
    };
};

} // namespace Kiv::System::Ve::Internal::Linux
