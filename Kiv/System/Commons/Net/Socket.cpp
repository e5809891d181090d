#include "Kiv/System/Commons/Net/Socket.hpp"

#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace Kiv::System::Commons::Net
{

namespace
{

using Kiv::System::Ve::ISocketService;
using ServiceError = ISocketService::SocketError;

constexpr int noService = -1;

int ToResult(ServiceError error)
{
    return static_cast<int>(error);
}

SocketError ToSocketError(ServiceError error)
{
    return static_cast<SocketError>(static_cast<std::int32_t>(error));
}

} // namespace

Socket::Socket(SocketType type, SocketDomain domain, SocketBlockingMode blockingMode)
    : type(type)
    , domain(domain)
    , blocking(blockingMode == SocketBlockingMode::Blocking)
{
    // The enumerations share their numbers with the layer's; the layer
    // refuses the values it does not know.
    this->service.reset(Kiv::System::Ve::Internal::ServiceFactory::GetInstance().CreateSocket(
        static_cast<ISocketService::SocketType>(type), static_cast<ISocketService::SocketDomain>(domain),
        static_cast<ISocketService::SocketBlockingMode>(blockingMode)));
}

Socket::Socket(std::unique_ptr<ISocketService> service)
    : service(std::move(service))
{
}

Socket::~Socket() = default;

int Socket::Bind(const IpAddress& address, int port)
{
    int bound = port;
    return this->Bind2(address, bound);
}

int Socket::Bind2(const IpAddress& address, int& port)
{
    if (!this->service)
    {
        return noService;
    }
    return ToResult(this->service->Bind(address.GetAddress(), port));
}

int Socket::Listen(unsigned backlog)
{
    if (!this->service)
    {
        return noService;
    }
    // The system caps the backlog anyway; a larger request must not turn
    // negative on the way.
    const unsigned largest = static_cast<unsigned>(std::numeric_limits<std::int32_t>::max());
    return ToResult(this->service->Listen(static_cast<std::int32_t>(std::min(backlog, largest))));
}

int Socket::Connect(const IpAddress& address, int port)
{
    if (!this->service)
    {
        return noService;
    }
    const ServiceError error = this->service->Connect(address.GetAddress(), port);
    if (error == ServiceError::None)
    {
        this->remoteAddress = address;
        this->remotePort = port;
        this->connected = true;
    }
    return ToResult(error);
}

std::shared_ptr<Socket> Socket::Accept(IpAddress& address, int& port, SocketError& error)
{
    if (!this->service)
    {
        address = IpAddress::Empty;
        port = 0;
        error = SocketError::Any;
        return {};
    }
    std::uint32_t peerAddress = 0;
    std::int32_t peerPort = 0;
    ServiceError serviceError = ServiceError::Any;
    std::unique_ptr<ISocketService> accepted(this->service->Accept(peerAddress, peerPort, serviceError));
    address = IpAddress(peerAddress);
    port = peerPort;
    error = ToSocketError(serviceError);
    if (!accepted)
    {
        return {};
    }
    auto connection = std::make_shared<Socket>(std::move(accepted));
    connection->remoteAddress = address;
    connection->remotePort = port;
    connection->connected = true;
    connection->type = this->type;
    connection->domain = this->domain;
    // Linux does not pass the listener's non-blocking mode on to the
    // connections it accepts.
    connection->blocking = true;
    return connection;
}

int Socket::Shutdown()
{
    this->connected = false;
    if (!this->service)
    {
        return noService;
    }
    return ToResult(this->service->Shutdown());
}

int Socket::Shutdown(ShutdownMode mode)
{
    this->connected = false;
    if (!this->service)
    {
        return noService;
    }
    // The system counts the directions from 0; None becomes a direction the
    // system refuses.
    const auto systemMode = static_cast<ISocketService::ShutdownMode>(static_cast<std::uint32_t>(mode) - 1);
    return ToResult(this->service->Shutdown(systemMode));
}

int Socket::Close()
{
    this->connected = false;
    if (!this->service)
    {
        return noService;
    }
    return ToResult(this->service->Close());
}

int Socket::Send(const void* data, unsigned length, SocketError& error)
{
    if (!this->service)
    {
        error = SocketError::Any;
        return noService;
    }
    ServiceError serviceError = ServiceError::Any;
    const std::int32_t sent = this->service->Send(data, length, serviceError);
    error = ToSocketError(serviceError);
    return sent;
}

int Socket::SendTo(const void* data, unsigned length, IpAddress address, int port, SocketError& error)
{
    if (!this->service)
    {
        error = SocketError::Any;
        return noService;
    }
    ServiceError serviceError = ServiceError::Any;
    const std::int32_t sent = this->service->SendTo(data, length, serviceError, address.GetAddress(), port);
    error = ToSocketError(serviceError);
    return sent;
}

int Socket::Receive(void* buffer, unsigned capacity, SocketError& error)
{
    if (!this->service)
    {
        error = SocketError::Any;
        return noService;
    }
    ServiceError serviceError = ServiceError::Any;
    const std::int32_t received = this->service->Recv(buffer, capacity, serviceError);
    error = ToSocketError(serviceError);
    return received;
}

int Socket::ReceiveFrom(void* buffer, unsigned capacity, IpAddress& address, int& port, SocketError& error)
{
    if (!this->service)
    {
        error = SocketError::Any;
        return noService;
    }
    ServiceError serviceError = ServiceError::Any;
    std::uint32_t senderAddress = address.GetAddress();
    std::int32_t senderPort = port;
    const std::int32_t received = this->service->RecvFrom(buffer, capacity, serviceError, senderAddress, senderPort);
    address = IpAddress(senderAddress);
    port = senderPort;
    error = ToSocketError(serviceError);
    return received;
}

bool Socket::Select(SelectMode mode, std::chrono::microseconds timeout, SocketError& error)
{
    if (!this->service)
    {
        error = SocketError::Any;
        return false;
    }
    ServiceError serviceError = ServiceError::Any;
    const std::int32_t ready = this->service->Select(static_cast<ISocketService::SelectMode>(mode),
        static_cast<std::uint32_t>(timeout.count()), serviceError);
    error = ToSocketError(serviceError);
    return ready > 0;
}

int Socket::Poll(PollMode mode, std::chrono::milliseconds timeout, SocketError& error)
{
    if (!this->service)
    {
        error = SocketError::NotInitialized;
        return 0;
    }
    ServiceError serviceError = ServiceError::Any;
    const std::int32_t result = this->service->Poll(static_cast<ISocketService::PollMode>(mode),
        static_cast<std::uint32_t>(timeout.count()), serviceError);
    error = ToSocketError(serviceError);
    return result;
}

int Socket::SetSocketOption(SocketOptionName option, const void* value, unsigned length)
{
    if (!this->service)
    {
        return noService;
    }
    return ToResult(
        this->service->SetSockOpt(static_cast<ISocketService::SocketOptionName>(option), value, length));
}

int Socket::GetSocketOption(SocketOptionName option, void* value, unsigned* length) const
{
    if (!this->service)
    {
        return noService;
    }
    if (length == nullptr)
    {
        return static_cast<int>(SocketError::InvalidArgument);
    }
    return ToResult(
        this->service->GetSockOpt(static_cast<ISocketService::SocketOptionName>(option), value, *length));
}

int Socket::SetBooleanOption(SocketOptionName option, bool on)
{
    const std::int32_t value = on ? 1 : 0;
    return this->SetSocketOption(option, &value, sizeof value);
}

int Socket::GetBooleanOption(SocketOptionName option, bool& on) const
{
    std::int32_t value = 0;
    unsigned length = sizeof value;
    const int result = this->GetSocketOption(option, &value, &length);
    on = value != 0;
    return result;
}

int Socket::SetOptionReuseAddress(bool on)
{
    return this->SetBooleanOption(SocketOptionName::ReuseAddress, on);
}

int Socket::GetOptionReuseAddress(bool& on) const
{
    return this->GetBooleanOption(SocketOptionName::ReuseAddress, on);
}

int Socket::SetOptionKeepAlive(bool on)
{
    return this->SetBooleanOption(SocketOptionName::KeepAlive, on);
}

int Socket::GetOptionKeepAlive(bool& on) const
{
    return this->GetBooleanOption(SocketOptionName::KeepAlive, on);
}

int Socket::SetOptionBroadcast(bool on)
{
    return this->SetBooleanOption(SocketOptionName::Broadcast, on);
}

int Socket::GetOptionBroadcast(bool& on) const
{
    return this->GetBooleanOption(SocketOptionName::Broadcast, on);
}

int Socket::SetOptionNoDelay(bool on)
{
    return this->SetBooleanOption(SocketOptionName::NoDelay, on);
}

int Socket::GetOptionNoDelay(bool& on) const
{
    return this->GetBooleanOption(SocketOptionName::NoDelay, on);
}

int Socket::SetOptionBlocking(bool blocking)
{
    if (!this->service)
    {
        return noService;
    }
    const ServiceError error = this->service->SetOptionBlocking(blocking);
    if (error == ServiceError::None)
    {
        this->blocking = blocking;
    }
    return ToResult(error);
}

int Socket::SetOptionLinger(bool on, unsigned seconds)
{
    return this->service ? ToResult(this->service->SetOptionLinger(on, seconds)) : noService;
}

int Socket::GetOptionLinger(bool& on, unsigned& seconds)
{
    return this->service ? ToResult(this->service->GetOptionLinger(on, seconds)) : noService;
}

int Socket::SetOptionUserTimeout(unsigned milliseconds)
{
    return this->service ? ToResult(this->service->SetOptionUserTimeout(milliseconds)) : noService;
}

int Socket::GetOptionUserTimeout(unsigned& milliseconds)
{
    return this->service ? ToResult(this->service->GetOptionUserTimeout(milliseconds)) : noService;
}

int Socket::SetOptionKeepAliveIdleTime(int seconds)
{
    return this->service ? ToResult(this->service->SetOptionKeepAliveIdleTime(seconds)) : noService;
}

int Socket::GetOptionKeepAliveIdleTime(int& seconds)
{
    return this->service ? ToResult(this->service->GetOptionKeepAliveIdleTime(seconds)) : noService;
}

int Socket::SetOptionKeepAliveProbeInterval(int seconds)
{
    return this->service ? ToResult(this->service->SetOptionKeepAliveProbeInterval(seconds)) : noService;
}

int Socket::GetOptionKeepAliveProbeInterval(int& seconds)
{
    return this->service ? ToResult(this->service->GetOptionKeepAliveProbeInterval(seconds)) : noService;
}

int Socket::SetOptionKeepAliveProbeCount(int count)
{
    return this->service ? ToResult(this->service->SetOptionKeepAliveProbeCount(count)) : noService;
}

int Socket::GetOptionKeepAliveProbeCount(int& count)
{
    return this->service ? ToResult(this->service->GetOptionKeepAliveProbeCount(count)) : noService;
}

int Socket::GetSocketDescriptor() const
{
    return this->service ? this->service->GetSocketDescriptor() : -1;
}

} // namespace Kiv::System::Commons::Net
