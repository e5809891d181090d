#include "CommonRemoting/KivIpcSocket.hpp"

#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "Kiv/System/Commons/Ipc/IpcSocket.hpp"

#include <chrono>

namespace CommonRemoting
{

namespace
{
using Kiv::System::Commons::Ipc::IpcSocket;
using Kiv::System::Commons::Ipc::IpcSocketError;
using Internal::RemotingLog;
} // namespace

KivIpcSocket::KivIpcSocket(bool blocking, const IpcSettings&) : FrameworkSocket(std::make_shared<IpcSocket>(blocking)) {}

KivIpcSocket::KivIpcSocket(std::shared_ptr<IpcSocket> socket) : FrameworkSocket(std::move(socket)) {}

KivIpcSocket::~KivIpcSocket()
{
    CloseQuietly();
}

bool KivIpcSocket::IsConnected()
{
    return !IsDown();
}

std::shared_ptr<RemotingSocketBase> KivIpcSocket::Accept(Url& peer, int& error)
{
    IpcSocketError native = IpcSocketError::Any;
    std::shared_ptr<IpcSocket> accepted = this->socket ? this->socket->Accept(native) : nullptr;
    if (!accepted)
    {
        Record(Native(native), error);
        return {};
    }
    peer = Url("<unknown>");
    return std::make_shared<KivIpcSocket>(std::move(accepted));
}

bool KivIpcSocket::Bind(const Url& url, int& error)
{
    return Record(this->socket ? this->socket->Bind(Kiv::String(url.GetHost())) : -1, error);
}

bool KivIpcSocket::Listen(unsigned backlog, int& error)
{
    return Record(this->socket ? this->socket->Listen(backlog) : -1, error);
}

bool KivIpcSocket::Connect(const Url& url, int& error)
{
    return Record(this->socket ? this->socket->Connect(Kiv::String(url.GetHost())) : -1, error);
}

std::int32_t KivIpcSocket::Send(const void* data, std::int32_t length, int& error)
{
    if (!this->socket || length < 0 || (data == nullptr && length > 0))
    {
        Record(-1, error);
        return -1;
    }
    IpcSocketError native = IpcSocketError::Any;
    const int sent = this->socket->Send(data, static_cast<unsigned>(length), native);
    Record(Native(native), error);
    if (native == IpcSocketError::ConnectionRefused)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Warning,
                           "Possibly remoting error occurs: IPC socket reset detected when sending data.");
    }
    return sent;
}

std::int32_t KivIpcSocket::Receive(void* buffer, std::int32_t length, int& error)
{
    if (!this->socket || length < 0 || (buffer == nullptr && length > 0))
    {
        Record(-1, error);
        return -1;
    }
    IpcSocketError native = IpcSocketError::Any;
    const int received = this->socket->Receive(buffer, static_cast<unsigned>(length), native);
    Record(Native(native), error);
    if (received == -1)
    {
        // The framework reports a peer that went away as a refused connection.
        return native == IpcSocketError::ConnectionRefused ? 0 : -1;
    }
    return received;
}

RemotingSocketError KivIpcSocket::MapErrorCode(std::int32_t nativeError) const
{
    switch (static_cast<IpcSocketError>(nativeError))
    {
    case IpcSocketError::None:
        return NoError;
    case IpcSocketError::WouldBlock:
        return WouldBlock;
    case IpcSocketError::Shutdown:
        return SocketShutDown;
    case IpcSocketError::ConnectionRefused:
        return ConnectionLost;
    default:
        return OtherError;
    }
}

} // namespace CommonRemoting
