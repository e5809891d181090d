#include "Kiv/System/Ve/Internal/Linux/SocketService.hpp"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <iostream>
#include <limits>
#include <optional>

#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Internal/Linux/ErrorText.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

namespace
{

using SocketError = ISocketService::SocketError;

// Local addresses are always passed with their full size; peers of other
// builds of the system rely on exactly this size.
static_assert(sizeof(sockaddr_un) == 110, "local socket addresses are 110 bytes");
static_assert(sizeof(sockaddr_in) == 16, "IPv4 socket addresses are 16 bytes");

constexpr std::int64_t nanosecondsPerSecond = 1000000000;
constexpr std::uint32_t selectWithoutLimit = 0xFFFFFFFFu;
// How long Close waits for calls that its shutdown woke to leave the socket.
constexpr std::int64_t closeWaitNs = 5 * nanosecondsPerSecond;

bool IsValidPort(std::int32_t port)
{
    return port >= 0 && port <= 65535;
}

// A result of send or recv fits the signed 32-bit result only when the
// request does.
std::size_t ClampLength(std::uint32_t length)
{
    return std::min<std::size_t>(length, static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()));
}

std::int64_t MonotonicNowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * nanosecondsPerSecond + now.tv_nsec;
}

// ppoll until an event or the end of the timeout (negative: without limit).
// A signal does not end the wait: it goes on with the time that remains on
// the monotonic clock. Returns ppoll's result, with errno set on -1.
int WaitForEvents(pollfd* descriptors, nfds_t count, std::int64_t timeoutNs)
{
    const std::int64_t deadline = timeoutNs < 0 ? 0 : MonotonicNowNs() + timeoutNs;
    for (;;)
    {
        timespec remaining{};
        timespec* limit = nullptr;
        if (timeoutNs >= 0)
        {
            const std::int64_t left = std::max<std::int64_t>(0, deadline - MonotonicNowNs());
            remaining.tv_sec = static_cast<time_t>(left / nanosecondsPerSecond);
            remaining.tv_nsec = static_cast<long>(left % nanosecondsPerSecond);
            limit = &remaining;
        }
        const int result = ::ppoll(descriptors, count, limit, nullptr);
        if (result >= 0 || errno != EINTR)
        {
            return result;
        }
    }
}

bool IsSingleReadOrWriteEvent(short events)
{
    return events == POLLIN || events == POLLRDNORM || events == POLLRDBAND || events == POLLOUT ||
           events == POLLWRNORM || events == POLLWRBAND;
}

} // namespace

SocketService::SocketService(SocketType type, SocketDomain domain, SocketBlockingMode blockingMode,
                             bool isAbstract)
    : SocketServiceBase("SocketService", ServiceType::Socket, true)
    , socketType(type)
    , socketDomain(domain)
    , isAbstract(isAbstract)
{
    const int posixType = GetPosixSocketType(type);
    const int posixDomain = GetPosixSocketDomain(domain);
    // Close-on-exec from the start: a child started meanwhile by another
    // thread must not hold a listening port or a connection of this process.
    const int created = ::socket(posixDomain, posixType | SOCK_CLOEXEC, 0);
    this->descriptor = created < 0 ? invalidSocketDescriptor : created;
    if (created >= 0 && domain == SocketDomain::Local && type == SocketType::Datagram)
    {
        // Each datagram then carries its sender's credentials, which Recv
        // checks.
        const int on = 1;
        if (::setsockopt(created, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0)
        {
            const int error = errno;
            ::close(created);
            this->descriptor = invalidSocketDescriptor;
            throw Exceptions::VeException("Could not create local datagram socket. Error {0}.", ErrorText(error));
        }
    }

    if (blockingMode == SocketBlockingMode::NonBlocking)
    {
        int on = 1;
        if (::ioctl(created, FIONBIO, &on) != 0)
        {
            const int error = errno;
            // The destructor does not run for a constructor that throws.
            if (created >= 0)
            {
                ::close(created);
            }
            this->descriptor = invalidSocketDescriptor;
            throw Exceptions::VeException("Could not create non-blocking socket. Error {0}.", ErrorText(error));
        }
    }
}

SocketService::SocketService(const std::int32_t* socketDescriptor)
    : SocketServiceBase("SocketService", ServiceType::Socket, true)
    , socketType(static_cast<SocketType>(0))
    , socketDomain(static_cast<SocketDomain>(0))
    , isAbstract(true)
{
    if (socketDescriptor == nullptr)
    {
        throw Exceptions::VeException("{0}: Socket handle is null.", "CreateSocket");
    }
    this->descriptor = *socketDescriptor;
}

SocketService::~SocketService()
{
    if (this->deferredDescriptor >= 0)
    {
        ::close(this->deferredDescriptor);
    }
    if (this->descriptor.load() == invalidSocketDescriptor)
    {
        return;
    }
    try
    {
        SocketService::Close();
    }
    catch (const Kiv::Exception& e)
    {
        std::cerr << "WARN: SocketService: " << e.GetMessage().c_str() << std::endl;
    }
    catch (...)
    {
        std::cerr << "WARN: SocketService: closing the socket failed." << std::endl;
    }
}

void SocketService::Startup()
{
}

SocketError SocketService::TranslateError(int errorNumber)
{
    switch (errorNumber)
    {
    case 0:
        return SocketError::None;
    case EINTR:
        return SocketError::Interrupted;
    case EINVAL:
        return SocketError::InvalidArgument;
    case EAGAIN:
        return SocketError::WouldBlock;
    case EINPROGRESS:
        return SocketError::InProgress;
    case EALREADY:
        return SocketError::AlreadyInProgress;
    case EDESTADDRREQ:
        return SocketError::DestinationAddressRequired;
    case EMSGSIZE:
        return SocketError::MessageSize;
    case ENOPROTOOPT:
        return SocketError::NoProtocolOption;
    case EOPNOTSUPP:
        return SocketError::OperationNotSupported;
    case EAFNOSUPPORT:
        return SocketError::AddressFamilyNotSupported;
    case EADDRINUSE:
        return SocketError::AddressInUse;
    case EADDRNOTAVAIL:
        return SocketError::AddressNotAvailable;
    case ECONNABORTED:
        return SocketError::ConnectionAborted;
    case ECONNRESET:
        return SocketError::ConnectionReset;
    case ENOBUFS:
        return SocketError::NoBuffers;
    case EISCONN:
        return SocketError::IsConnected;
    case ENOTCONN:
    case EPIPE:
        return SocketError::NotConnected;
    case ESHUTDOWN:
        return SocketError::Shutdown;
    case ETIMEDOUT:
        return SocketError::TimedOut;
    case ECONNREFUSED:
        return SocketError::ConnectionRefused;
    case EHOSTDOWN:
        return SocketError::HostDown;
    case EHOSTUNREACH:
        return SocketError::HostUnreachable;
    default:
        return SocketError::Any;
    }
}

int SocketService::GetPosixSocketType(SocketType type)
{
    switch (type)
    {
    case SocketType::Stream:
        return SOCK_STREAM;
    case SocketType::Datagram:
        return SOCK_DGRAM;
    }
    throw Exceptions::VeException("{0}: Could not determine socket type, invalid value.", "GetPosixSocketType");
}

int SocketService::GetPosixSocketDomain(SocketDomain domain)
{
    switch (domain)
    {
    case SocketDomain::Inet:
        return AF_INET;
    case SocketDomain::Local:
        return AF_UNIX;
    }
    throw Exceptions::VeException("{0}: Could not determine socket domain, invalid value.", "GetPosixSocketDomain");
}

int SocketService::GetSocketOptionLevel(SocketOptionName option)
{
    switch (option)
    {
    case SocketOptionName::NoDelay:
    case SocketOptionName::UserTimeout:
    case SocketOptionName::KeepAliveIdleTime:
    case SocketOptionName::KeepAliveProbeInterval:
    case SocketOptionName::KeepAliveProbeCount:
        return IPPROTO_TCP;
    case SocketOptionName::ReuseAddress:
    case SocketOptionName::KeepAlive:
    case SocketOptionName::Broadcast:
    case SocketOptionName::Linger:
    case SocketOptionName::ReceiveTimeout:
    case SocketOptionName::SendTimeout:
        return SOL_SOCKET;
    }
    return -1;
}

int SocketService::GetLinuxSocketOptionName(SocketOptionName option)
{
    switch (option)
    {
    case SocketOptionName::NoDelay:
        return TCP_NODELAY;
    case SocketOptionName::ReuseAddress:
        return SO_REUSEADDR;
    case SocketOptionName::KeepAlive:
        return SO_KEEPALIVE;
    case SocketOptionName::Broadcast:
        return SO_BROADCAST;
    case SocketOptionName::UserTimeout:
        return TCP_USER_TIMEOUT;
    case SocketOptionName::KeepAliveIdleTime:
        return TCP_KEEPIDLE;
    case SocketOptionName::KeepAliveProbeInterval:
        return TCP_KEEPINTVL;
    case SocketOptionName::KeepAliveProbeCount:
        return TCP_KEEPCNT;
    case SocketOptionName::Linger:
        return SO_LINGER;
    case SocketOptionName::ReceiveTimeout:
        return SO_RCVTIMEO;
    case SocketOptionName::SendTimeout:
        return SO_SNDTIMEO;
    }
    return -1;
}

bool SocketService::MakeAbstract(const Kiv::BasicString<char>& name, sockaddr_un& address)
{
    // Cutting a longer name would bind or reach another socket: the one whose
    // name shares the first characters.
    if (name.size() > MaxAbstractNameLength)
    {
        return false;
    }
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    return true;
}

bool SocketService::MakePath(const Kiv::BasicString<char>& name, sockaddr_un& address)
{
    // The kernel reads the path up to its first zero byte: a longer or an
    // embedded-zero name would reach another file.
    if (name.size() > MaxPathLength || name.find('\0') != Kiv::String::npos)
    {
        return false;
    }
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.data(), name.size());
    return true;
}

SocketError SocketService::InetAddress(std::uint32_t address, std::int32_t port, sockaddr_in& result) const
{
    if (!IsValidPort(port))
    {
        return SocketError::InvalidArgument;
    }
    result = sockaddr_in{};
    result.sin_family = static_cast<sa_family_t>(GetPosixSocketDomain(this->socketDomain));
    result.sin_port = htons(static_cast<std::uint16_t>(port));
    result.sin_addr.s_addr = address;
    return SocketError::None;
}

SocketError SocketService::Bind(std::uint32_t address, std::int32_t& port)
{
    sockaddr_in local{};
    const SocketError invalid = this->InetAddress(address, port, local);
    if (invalid != SocketError::None)
    {
        return invalid;
    }
    const int socketDescriptor = this->descriptor.load();
    if (::bind(socketDescriptor, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
    {
        return TranslateError(errno);
    }
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    if (::getsockname(socketDescriptor, reinterpret_cast<sockaddr*>(&bound), &length) != 0)
    {
        return TranslateError(errno);
    }
    port = ntohs(bound.sin_port);
    return SocketError::None;
}

SocketError SocketService::Bind(const Kiv::BasicString<char>& name)
{
    sockaddr_un local{};
    if (!MakeAbstract(name, local))
    {
        return SocketError::InvalidArgument;
    }
    if (::bind(this->descriptor.load(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
    {
        return TranslateError(errno);
    }
    return SocketError::None;
}

ISocketService* SocketService::Adopt(int acceptedDescriptor, SocketError& error)
{
    ISocketService* accepted = nullptr;
    try
    {
        accepted = ServiceFactory::GetInstance().CreateSocket(&acceptedDescriptor);
    }
    catch (...)
    {
        ::close(acceptedDescriptor);
        throw;
    }
    error = SocketError::None;
    return accepted;
}

ISocketService* SocketService::Accept(std::uint32_t& address, std::int32_t& port, SocketError& error)
{
    const InFlightCall call(*this);
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    const int accepted =
        ::accept4(call.Descriptor(), reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (accepted < 0)
    {
        error = TranslateError(errno);
        return nullptr;
    }
    address = peer.sin_addr.s_addr;
    port = ntohs(peer.sin_port);
    return this->Adopt(accepted, error);
}

ISocketService* SocketService::Accept(Kiv::BasicString<char>& name, SocketError& error)
{
    const InFlightCall call(*this);
    sockaddr_un peer{};
    socklen_t length = sizeof peer;
    const int accepted =
        ::accept4(call.Descriptor(), reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (accepted < 0)
    {
        error = TranslateError(errno);
        return nullptr;
    }
    constexpr std::size_t pathOffset = offsetof(sockaddr_un, sun_path);
    const std::size_t pathBytes =
        std::min<std::size_t>(length > pathOffset ? length - pathOffset : 0, sizeof peer.sun_path);
    // An unnamed or abstract peer has no path: its first byte is zero.
    name = Kiv::String(peer.sun_path, strnlen(peer.sun_path, pathBytes));
    return this->Adopt(accepted, error);
}

SocketError SocketService::Connect(std::uint32_t address, std::int32_t port)
{
    const InFlightCall call(*this);
    sockaddr_in remote{};
    const SocketError invalid = this->InetAddress(address, port, remote);
    if (invalid != SocketError::None)
    {
        return invalid;
    }
    if (::connect(call.Descriptor(), reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0)
    {
        return TranslateError(errno);
    }
    return SocketError::None;
}

SocketError SocketService::Connect(const Kiv::BasicString<char>& name)
{
    const InFlightCall call(*this);
    sockaddr_un remote{};
    const bool fits = this->isAbstract ? MakeAbstract(name, remote) : MakePath(name, remote);
    if (!fits)
    {
        return SocketError::InvalidArgument;
    }
    if (::connect(call.Descriptor(), reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0)
    {
        return TranslateError(errno);
    }
    return SocketError::None;
}

SocketError SocketService::Listen(std::int32_t backlog)
{
    if (::listen(this->descriptor.load(), backlog) != 0)
    {
        return TranslateError(errno);
    }
    return SocketError::None;
}

SocketError SocketService::SetSockOpt(SocketOptionName option, const void* value, std::uint32_t length)
{
    const int level = GetSocketOptionLevel(option);
    const int name = GetLinuxSocketOptionName(option);
    if (level < 0 || name < 0)
    {
        return SocketError::Any;
    }
    if (::setsockopt(this->descriptor.load(), level, name, value, static_cast<socklen_t>(length)) != 0)
    {
        return TranslateError(errno);
    }
    return SocketError::None;
}

SocketError SocketService::GetSockOpt(SocketOptionName option, void* value, std::uint32_t length)
{
    const int level = GetSocketOptionLevel(option);
    const int name = GetLinuxSocketOptionName(option);
    if (level < 0 || name < 0)
    {
        return SocketError::Any;
    }
    socklen_t written = static_cast<socklen_t>(length);
    if (::getsockopt(this->descriptor.load(), level, name, value, &written) != 0)
    {
        return TranslateError(errno);
    }
    return SocketError::None;
}

std::int32_t SocketService::Select(SelectMode mode, std::uint32_t timeoutUs, SocketError& error)
{
    const InFlightCall call(*this);
    if (this->isClosed)
    {
        error = SocketError::NotSocket;
        return -1;
    }
    error = SocketError::None;

    // Waiting in poll rather than select: a descriptor set has room for 1024
    // descriptors only, and a process with many files goes beyond that.
    short events = 0;
    switch (static_cast<std::uint32_t>(mode))
    {
    case 0:
    case 4:
        events = POLLIN | POLLRDNORM | POLLRDBAND;
        break;
    case 1:
    case 3:
        events = POLLOUT | POLLWRNORM | POLLWRBAND;
        break;
    default:
        break;
    }
    const std::int64_t timeoutNs =
        timeoutUs == selectWithoutLimit ? -1 : static_cast<std::int64_t>(timeoutUs) * 1000;

    pollfd waited{};
    waited.fd = call.Descriptor();
    waited.events = events;
    if (events != 0 && waited.fd < 0)
    {
        error = TranslateError(EBADF);
        return -1;
    }
    const int result = WaitForEvents(events != 0 ? &waited : nullptr, events != 0 ? 1 : 0, timeoutNs);
    if (this->isClosed)
    {
        // Close from another thread ended the wait.
        error = SocketError::NotSocket;
        return -1;
    }
    if (result < 0)
    {
        error = TranslateError(errno);
        return -1;
    }
    if (result > 0 && (waited.revents & POLLNVAL) != 0)
    {
        error = TranslateError(EBADF);
        return -1;
    }
    return result;
}

bool SocketService::CheckConnectionReset(int socketDescriptor) const
{
    // A datagram of zero bytes is a message like any other: only a stream
    // that reads 0 bytes has been closed by its peer.
    if (this->socketType == SocketType::Datagram)
    {
        return false;
    }
    char byte = 0;
    return ::recv(socketDescriptor, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

std::int32_t SocketService::Poll(PollMode mode, std::uint32_t timeoutMs, SocketError& error)
{
    const InFlightCall call(*this);
    error = SocketError::None;
    short events = 0;
    switch (static_cast<std::uint32_t>(mode))
    {
    case 1:
    case 4:
        events = POLLIN | POLLRDBAND;
        break;
    case 2:
    case 3:
        events = POLLOUT;
        break;
    default:
        error = SocketError::InvalidArgument;
        return -1;
    }
    if (this->isClosed)
    {
        error = SocketError::NotSocket;
        return -1;
    }

    pollfd waited{};
    waited.fd = call.Descriptor();
    waited.events = events;
    if (waited.fd < 0)
    {
        // poll would skip a negative descriptor and wait out the timeout.
        error = TranslateError(EBADF);
        return -1;
    }
    // Taken as signed, as poll takes it: a value with the top bit set waits
    // without limit.
    const auto signedTimeoutMs = static_cast<std::int32_t>(timeoutMs);
    const std::int64_t timeoutNs = signedTimeoutMs < 0 ? -1 : static_cast<std::int64_t>(signedTimeoutMs) * 1000000;
    const int result = WaitForEvents(&waited, 1, timeoutNs);
    if (this->isClosed)
    {
        // Close from another thread ended the wait.
        error = SocketError::NotSocket;
        return -1;
    }
    if (result < 0)
    {
        error = TranslateError(errno);
        return -1;
    }
    if (result == 0)
    {
        error = SocketError::TimedOut;
        return 0;
    }

    const short returned = waited.revents;
    if (IsSingleReadOrWriteEvent(returned))
    {
        if (this->isShutdown)
        {
            error = SocketError::Shutdown;
        }
        else if (this->CheckConnectionReset(waited.fd))
        {
            error = SocketError::ConnectionReset;
        }
        return 1;
    }
    if (returned == (POLLIN | POLLHUP))
    {
        error = this->isShutdown ? SocketError::Shutdown : SocketError::ConnectionReset;
        return 1;
    }
    if ((returned & POLLHUP) != 0)
    {
        error = SocketError::ConnectionReset;
        return 1;
    }
    if ((returned & POLLNVAL) != 0)
    {
        error = SocketError::NotSocket;
        return -1;
    }
    if ((returned & (POLLPRI | POLLERR)) != 0)
    {
        error = SocketError::Any;
        return -1;
    }
    if ((returned & POLLRDHUP) != 0)
    {
        error = SocketError::ConnectionReset;
        return 1;
    }
    if (returned == 0)
    {
        error = SocketError::Any;
        return -1;
    }
    error = SocketError::VersionNotSupported;
    return -1;
}

void SocketService::Unlink(int socketDescriptor)
{
    sockaddr_un own{};
    socklen_t length = sizeof own;
    if (::getsockname(socketDescriptor, reinterpret_cast<sockaddr*>(&own), &length) != 0)
    {
        throw Exceptions::VeException("Could not query if local domain is bound to a file.");
    }
    constexpr std::size_t pathOffset = offsetof(sockaddr_un, sun_path);
    if (length <= pathOffset || own.sun_path[0] == '\0')
    {
        // Unbound, or in the abstract namespace: no file.
        return;
    }
    const std::size_t pathBytes = std::min<std::size_t>(length - pathOffset, sizeof own.sun_path);
    const Kiv::String path(own.sun_path, strnlen(own.sun_path, pathBytes));
    if (::unlink(path.c_str()) != 0)
    {
        throw Exceptions::VeException("Could not unlink socket file.");
    }
}

SocketError SocketService::Close()
{
    if (this->descriptor.load() == invalidSocketDescriptor)
    {
        return SocketError::None;
    }
    this->isClosed = true;
    const int socketDescriptor = this->descriptor.exchange(invalidSocketDescriptor);
    if (socketDescriptor == invalidSocketDescriptor)
    {
        // Another thread closed it meanwhile.
        return SocketError::None;
    }

    // close alone leaves a thread that waits in recv, accept or poll on this
    // descriptor blocked; shutting the socket down first wakes it. An abortive
    // close (linger on, 0 seconds) keeps its reset: then only the receiving
    // side is shut, which sends nothing.
    linger lingering{};
    socklen_t lingerLength = sizeof lingering;
    const bool abortive = ::getsockopt(socketDescriptor, SOL_SOCKET, SO_LINGER, &lingering, &lingerLength) == 0 &&
                          lingering.l_onoff != 0 && lingering.l_linger == 0;
    ::shutdown(socketDescriptor, abortive ? SHUT_RD : SHUT_RDWR);
    // The descriptor is given back only once the woken calls have left it:
    // closed under them, its number could be reused by another open and a
    // call would act on that. A call that does not leave in time keeps it
    // until the destructor.
    const std::int64_t giveUp = MonotonicNowNs() + closeWaitNs;
    while (this->callsInFlight.load() != 0)
    {
        if (MonotonicNowNs() >= giveUp)
        {
            this->deferredDescriptor = socketDescriptor;
            return SocketError::None;
        }
        const timespec pause{0, 1000000};
        ::nanosleep(&pause, nullptr);
    }

    // A socket file that cannot be removed is still reported, but only after
    // the descriptor is closed: otherwise every later Close would fail the
    // same way and the descriptor would never be given back.
    std::optional<Exceptions::VeException> unlinkFailure;
    if (this->socketDomain == SocketDomain::Local)
    {
        try
        {
            Unlink(socketDescriptor);
        }
        catch (const Exceptions::VeException& e)
        {
            unlinkFailure.emplace(e);
        }
    }
    const int closed = ::close(socketDescriptor);
    const int closeError = errno;
    if (unlinkFailure)
    {
        throw *unlinkFailure;
    }
    return closed == 0 ? SocketError::None : TranslateError(closeError);
}

SocketError SocketService::Shutdown()
{
    return static_cast<ISocketService*>(this)->Shutdown(ShutdownMode::Both);
}

SocketError SocketService::Shutdown(ShutdownMode mode)
{
    this->isShutdown = true;
    if (::shutdown(this->descriptor.load(), static_cast<int>(mode)) != 0)
    {
        return TranslateError(errno);
    }
    return SocketError::None;
}

std::int32_t SocketService::Send(const void* data, std::uint32_t length, SocketError& error)
{
    const InFlightCall call(*this);
    // MSG_NOSIGNAL: a closed peer gives an error, not the process-ending
    // broken-pipe signal.
    const ssize_t sent = ::send(call.Descriptor(), data, ClampLength(length), MSG_NOSIGNAL);
    error = sent < 0 ? TranslateError(errno) : SocketError::None;
    return static_cast<std::int32_t>(sent);
}

std::int32_t SocketService::SendTo(const void* data, std::uint32_t length, SocketError& error,
                                   std::uint32_t address, std::int32_t port)
{
    const InFlightCall call(*this);
    sockaddr_in remote{};
    error = this->InetAddress(address, port, remote);
    if (error != SocketError::None)
    {
        return -1;
    }
    const ssize_t sent = ::sendto(call.Descriptor(), data, ClampLength(length), MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&remote), sizeof remote);
    error = sent < 0 ? TranslateError(errno) : SocketError::None;
    return static_cast<std::int32_t>(sent);
}

std::int32_t SocketService::Recv(void* buffer, std::uint32_t length, SocketError& error)
{
    const InFlightCall call(*this);
    if (this->socketDomain == SocketDomain::Local && this->socketType == SocketType::Datagram)
    {
        return this->RecvFromTrustedSender(buffer, length, error);
    }
    const ssize_t received = ::recv(call.Descriptor(), buffer, ClampLength(length), MSG_NOSIGNAL);
    error = received < 0 ? TranslateError(errno) : SocketError::None;
    return static_cast<std::int32_t>(received);
}

std::int32_t SocketService::RecvFromTrustedSender(void* buffer, std::uint32_t length, SocketError& error)
{
    const InFlightCall call(*this);
    // A local name or socket file can be reached by any user: a datagram
    // counts only when its sender runs with this process's effective user or
    // as root. Others are taken off the socket and reported as aborted.
    iovec data{buffer, ClampLength(length)};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t received = ::recvmsg(call.Descriptor(), &message, MSG_NOSIGNAL | MSG_CMSG_CLOEXEC);
    if (received < 0)
    {
        error = TranslateError(errno);
        return -1;
    }
    bool trusted = false;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header))
    {
        if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_CREDENTIALS &&
            header->cmsg_len >= CMSG_LEN(sizeof(ucred)))
        {
            ucred sender{};
            std::memcpy(&sender, CMSG_DATA(header), sizeof sender);
            trusted = sender.uid == ::geteuid() || sender.uid == 0;
        }
    }
    if (!trusted)
    {
        error = SocketError::ConnectionAborted;
        return -1;
    }
    error = SocketError::None;
    return static_cast<std::int32_t>(received);
}

std::int32_t SocketService::RecvFrom(void* buffer, std::uint32_t length, SocketError& error,
                                     std::uint32_t& address, std::int32_t& port)
{
    const InFlightCall call(*this);
    sockaddr_in sender{};
    socklen_t senderLength = sizeof sender;
    const ssize_t received = ::recvfrom(call.Descriptor(), buffer, ClampLength(length), MSG_NOSIGNAL,
                                        reinterpret_cast<sockaddr*>(&sender), &senderLength);
    if (received < 0)
    {
        error = TranslateError(errno);
        return -1;
    }
    error = SocketError::None;
    address = sender.sin_addr.s_addr;
    port = ntohs(sender.sin_port);
    return static_cast<std::int32_t>(received);
}

SocketError SocketService::SetOptionBlocking(bool blocking)
{
    int nonBlocking = blocking ? 0 : 1;
    if (::ioctl(this->descriptor.load(), FIONBIO, &nonBlocking) != 0)
    {
        return TranslateError(errno);
    }
    return SocketError::None;
}

SocketError SocketService::SetOptionLinger(bool on, std::uint32_t seconds)
{
    linger value{};
    value.l_onoff = on ? 1 : 0;
    value.l_linger = static_cast<int>(seconds);
    return this->SetSockOpt(SocketOptionName::Linger, &value, sizeof value);
}

SocketError SocketService::GetOptionLinger(bool& on, std::uint32_t& seconds)
{
    linger value{};
    const SocketError error = this->GetSockOpt(SocketOptionName::Linger, &value, sizeof value);
    if (error == SocketError::None)
    {
        on = value.l_onoff == 1;
        seconds = static_cast<std::uint32_t>(value.l_linger);
    }
    return error;
}

SocketError SocketService::SetOptionUserTimeout(std::uint32_t milliseconds)
{
    return this->SetSockOpt(SocketOptionName::UserTimeout, &milliseconds, sizeof milliseconds);
}

SocketError SocketService::GetOptionUserTimeout(std::uint32_t& milliseconds)
{
    return this->GetSockOpt(SocketOptionName::UserTimeout, &milliseconds, sizeof milliseconds);
}

SocketError SocketService::SetOptionKeepAliveIdleTime(std::int32_t seconds)
{
    return this->SetSockOpt(SocketOptionName::KeepAliveIdleTime, &seconds, sizeof seconds);
}

SocketError SocketService::GetOptionKeepAliveIdleTime(std::int32_t& seconds)
{
    return this->GetSockOpt(SocketOptionName::KeepAliveIdleTime, &seconds, sizeof seconds);
}

SocketError SocketService::SetOptionKeepAliveProbeInterval(std::int32_t seconds)
{
    return this->SetSockOpt(SocketOptionName::KeepAliveProbeInterval, &seconds, sizeof seconds);
}

SocketError SocketService::GetOptionKeepAliveProbeInterval(std::int32_t& seconds)
{
    return this->GetSockOpt(SocketOptionName::KeepAliveProbeInterval, &seconds, sizeof seconds);
}

SocketError SocketService::SetOptionKeepAliveProbeCount(std::int32_t count)
{
    return this->SetSockOpt(SocketOptionName::KeepAliveProbeCount, &count, sizeof count);
}

SocketError SocketService::GetOptionKeepAliveProbeCount(std::int32_t& count)
{
    return this->GetSockOpt(SocketOptionName::KeepAliveProbeCount, &count, sizeof count);
}

std::int32_t SocketService::GetSocketDescriptor()
{
    return this->descriptor.load();
}

SocketError SocketService::GetPeerCredentials(PeerCredentials& credentials)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(this->descriptor.load(), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
    {
        return TranslateError(errno);
    }
    // The kernel answers for any socket, with the invalid user when it
    // recorded no local peer (not connected, or not a local socket).
    if (peer.uid == static_cast<uid_t>(-1))
    {
        return SocketError::NotConnected;
    }
    credentials.processId = peer.pid;
    credentials.userId = peer.uid;
    credentials.groupId = peer.gid;
    return SocketError::None;
}

} // namespace Kiv::System::Ve::Internal::Linux
