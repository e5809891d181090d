#include "Kiv/System/Commons/Ipc/IpcSocket.hpp"

#include <unistd.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/NotSupportedException.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

namespace Kiv::System::Commons::Ipc
{

namespace
{

using Kiv::System::Ve::ISocketService;
using ServiceError = ISocketService::SocketError;

IpcSocketError ToIpcError(ServiceError error)
{
    return static_cast<IpcSocketError>(static_cast<std::int32_t>(error));
}

int ZeroOrMinusOne(ServiceError error)
{
    return error == ServiceError::None ? 0 : -1;
}

// A refusal is worth a line in the log, but the socket works without a log
// manager (and a failing log must not turn a refusal into an exception).
void LogRefusedPeer(const ISocketService::PeerCredentials& peer, bool known, const char* side)
{
    using namespace Kiv::System::Commons::Diagnostics::Logging;
    try
    {
        if (!LogManager::IsCreated())
        {
            return;
        }
        if (known)
        {
            LogFormat(Loggable<IpcSocket>::GetLog(), LogLevel::Warning,
                      "Refused local {0} of process {1} running as user {2}", side, peer.processId, peer.userId);
        }
        else
        {
            LogFormat(Loggable<IpcSocket>::GetLog(), LogLevel::Warning,
                      "Refused local {0} of a peer whose credentials could not be read", side);
        }
    }
    catch (...)
    {
    }
}

} // namespace

IpcSocket::IpcSocket(bool blocking)
{
    const auto mode = blocking ? ISocketService::SocketBlockingMode::Blocking
                               : ISocketService::SocketBlockingMode::NonBlocking;
    this->service.reset(Kiv::System::Ve::Internal::ServiceFactory::GetInstance().CreateSocket(
        ISocketService::SocketType::Stream, ISocketService::SocketDomain::Local, mode));
    if (!this->service)
    {
        throw NotSupportedException("Local domain socket not supported.");
    }
}

IpcSocket::IpcSocket(std::unique_ptr<ISocketService> service)
    : service(std::move(service))
{
}

IpcSocket::~IpcSocket() = default;

bool IpcSocket::IsTrustedPeer(ISocketService& connection, const char* side)
{
    ISocketService::PeerCredentials peer;
    const bool known = connection.GetPeerCredentials(peer) == ServiceError::None;
    if (known && (peer.userId == ::geteuid() || peer.userId == 0))
    {
        return true;
    }
    LogRefusedPeer(peer, known, side);
    return false;
}

int IpcSocket::Bind(const Kiv::BasicString<char>& name)
{
    if (!this->service)
    {
        return -1;
    }
    return ZeroOrMinusOne(this->service->Bind(name));
}

int IpcSocket::Listen(unsigned backlog)
{
    if (!this->service)
    {
        return -1;
    }
    const unsigned largest = static_cast<unsigned>(std::numeric_limits<std::int32_t>::max());
    return ZeroOrMinusOne(this->service->Listen(static_cast<std::int32_t>(std::min(backlog, largest))));
}

int IpcSocket::Connect(const Kiv::BasicString<char>& name)
{
    if (!this->service)
    {
        return -1;
    }
    const ServiceError error = this->service->Connect(name);
    if (error != ServiceError::None)
    {
        return static_cast<int>(error);
    }
    // An abstract name belongs to whoever binds it first: before anything is
    // sent, the listening end must run as this process's user or as root.
    if (!IsTrustedPeer(*this->service, "listener"))
    {
        this->service->Close();
        return static_cast<int>(IpcSocketError::ConnectionRefused);
    }
    return 0;
}

std::shared_ptr<IpcSocket> IpcSocket::Accept(IpcSocketError& error)
{
    if (!this->service)
    {
        error = IpcSocketError::Any;
        return {};
    }
    Kiv::BasicString<char> peerPath;
    ServiceError serviceError = ServiceError::Any;
    std::unique_ptr<ISocketService> accepted(this->service->Accept(peerPath, serviceError));
    if (!accepted)
    {
        error = ToIpcError(serviceError);
        return {};
    }
    if (!IsTrustedPeer(*accepted, "connection"))
    {
        // Destroying the service closes the connection: the peer reads its end.
        accepted.reset();
        error = IpcSocketError::ConnectionAborted;
        return {};
    }
    error = IpcSocketError::None;
    return std::make_shared<IpcSocket>(std::move(accepted));
}

bool IpcSocket::Select(Net::SelectMode mode, std::chrono::microseconds timeout, IpcSocketError& error)
{
    if (!this->service)
    {
        error = IpcSocketError::Any;
        return false;
    }
    ServiceError serviceError = ServiceError::Any;
    const std::int32_t ready = this->service->Select(static_cast<ISocketService::SelectMode>(mode),
                                                     static_cast<std::uint32_t>(timeout.count()), serviceError);
    error = ToIpcError(serviceError);
    return ready > 0;
}

int IpcSocket::Poll(Net::PollMode mode, std::chrono::milliseconds timeout, IpcSocketError& error)
{
    if (!this->service)
    {
        error = IpcSocketError::Any;
        return 0;
    }
    ServiceError serviceError = ServiceError::Any;
    const std::int32_t result = this->service->Poll(static_cast<ISocketService::PollMode>(mode),
                                                    static_cast<std::uint32_t>(timeout.count()), serviceError);
    error = ToIpcError(serviceError);
    return result;
}

int IpcSocket::Shutdown(Net::ShutdownMode mode)
{
    if (!this->service)
    {
        return -1;
    }
    // The system counts the directions from 0.
    const auto systemMode = static_cast<ISocketService::ShutdownMode>(static_cast<std::uint32_t>(mode) - 1);
    return ZeroOrMinusOne(this->service->Shutdown(systemMode));
}

int IpcSocket::Shutdown()
{
    return this->Shutdown(Net::ShutdownMode::ReadWrite);
}

int IpcSocket::Close()
{
    if (!this->service)
    {
        return -1;
    }
    return ZeroOrMinusOne(this->service->Close());
}

int IpcSocket::Send(const void* data, unsigned length, IpcSocketError& error)
{
    if (!this->service)
    {
        error = IpcSocketError::Any;
        return -1;
    }
    ServiceError serviceError = ServiceError::Any;
    const std::int32_t sent = this->service->Send(data, length, serviceError);
    error = serviceError == ServiceError::None ? IpcSocketError::None : IpcSocketError::Any;
    return sent;
}

int IpcSocket::Receive(void* buffer, unsigned capacity, IpcSocketError& error)
{
    if (!this->service)
    {
        error = IpcSocketError::Any;
        return -1;
    }
    ServiceError serviceError = ServiceError::Any;
    const std::int32_t received = this->service->Recv(buffer, capacity, serviceError);
    error = ToIpcError(serviceError);
    return received;
}

} // namespace Kiv::System::Commons::Ipc
