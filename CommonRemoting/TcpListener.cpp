#include "CommonRemoting/TcpListener.hpp"

#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/RemotingAllocator.hpp"
#include "CommonRemoting/RemotingPlatformFactory.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "CommonRemoting/SocketEndPoint.hpp"

#include <exception>

namespace CommonRemoting
{

using Internal::RemotingLog;

TcpListener::TcpListener(const TcpSettings& settings, const ServerSettings& serverSettings,
    const ChannelInfo& channelInfo, RemotingServer* server)
    : RemoteListenerBase(channelInfo, server), settings(settings), serverSettings(&serverSettings)
{
    CreateSocket();
}

TcpListener::~TcpListener()
{
    // A listener released while its thread still accepts would be used after it is gone.
    if (GetThread() != nullptr && GetThread()->IsStarted())
    {
        Stop();
    }
    DisposeSocket();
}

bool TcpListener::CreateSocket()
{
    if (this->socket != nullptr)
    {
        DisposeSocket();
    }
    try
    {
        this->socket = RemotingPlatformFactory::CreateSocket(true, this->settings);
    }
    catch (const std::exception& e)
    {
        RemotingLog::Write(
            RemotingLog::LogLevel::Error, "Could not create TcpListener socket: %s", e.what());
        this->socket.reset();
    }
    SetErrorCode(this->socket != nullptr ? RemotingSocketBase::NoError : RemotingSocketBase::NotInitialized);
    return this->socket != nullptr;
}

void TcpListener::DisposeSocket()
{
    if (this->socket == nullptr)
    {
        return;
    }
    if (!this->socket->IsDown())
    {
        this->socket->ShutdownListening();
    }
    this->socket.reset();
    SetErrorCode(RemotingSocketBase::SocketShutDown);
}

bool TcpListener::StartListening()
{
    if (this->socket == nullptr && !CreateSocket())
    {
        return false;
    }
    if (HasError())
    {
        return false;
    }
    int error = 0;
    bool bound = false;
    try
    {
        // The configured address only: a listener meant for one interface
        // must not open the port on the others.
        bound = this->socket->Bind(Url(this->settings.ipAddress.ToString(), this->settings.port, "tcp"), error);
    }
    catch (const CommonRemotingException& e)
    {
        // A port the URL refuses (0 or below) cannot be bound.
        RemotingLog::Write(RemotingLog::LogLevel::Error, "%s", e.GetMessage().c_str());
        error = RemotingSocketBase::OtherError;
    }
    if (!bound)
    {
        SetErrorCode(error != RemotingSocketBase::NoError ? error : RemotingSocketBase::OtherError);
        return false;
    }
    if (!this->socket->Listen(static_cast<unsigned>(this->settings.connectionsBacklog), error))
    {
        SetErrorCode(error);
        RemotingLog::Write(
            RemotingLog::LogLevel::Error, "Failed to start listening on TCP port %d", this->settings.port);
        return false;
    }
    RemotingLog::Write(RemotingLog::LogLevel::Info, "Start listening on TCP port %d", this->settings.port);
    return true;
}

void TcpListener::StopListening()
{
    ShutdownListening(this->socket.get());
}

std::shared_ptr<RemoteEndPointBase> TcpListener::AcceptConnection()
{
    // Without a session time-out an idle peer would hold its slot for ever.
    const std::int32_t idleTimeout =
        this->settings.sessionTimeout >= 1 ? this->settings.sessionTimeout : this->settings.idleTimeout;
    std::shared_ptr<RemoteEndPointBase> endPoint = AcceptOn(
        this->socket.get(), idleTimeout, *this->serverSettings, "Could not accept tcp listener socket");
    if (endPoint != nullptr)
    {
        endPoint->SetRequestTimeout(this->settings.requestTimeout);
    }
    return endPoint;
}

} // namespace CommonRemoting
