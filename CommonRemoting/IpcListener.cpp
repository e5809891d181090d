#include "CommonRemoting/IpcListener.hpp"

#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/RemotingAllocator.hpp"
#include "CommonRemoting/RemotingPlatformFactory.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "CommonRemoting/SocketEndPoint.hpp"

#include <exception>

namespace CommonRemoting
{

using Internal::RemotingLog;

IpcListener::IpcListener(const IpcSettings& settings, const ServerSettings& serverSettings,
    const ChannelInfo& channelInfo, RemotingServer* server)
    // Local sockets accept only peers of this process's user or root.
    : RemoteListenerBase(channelInfo.AsLocalOnly(), server), settings(settings), serverSettings(&serverSettings)
{
    CreateSocket();
}

IpcListener::~IpcListener()
{
    // A listener released while its thread still accepts would be used after it is gone.
    if (GetThread() != nullptr && GetThread()->IsStarted())
    {
        Stop();
    }
    DisposeSocket();
}

bool IpcListener::CreateSocket()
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
        // The platform has no local sockets.
        RemotingLog::Write(RemotingLog::LogLevel::Error, "Could not create IpcListener socket '%s': %s",
            this->settings.socketName.c_str(), e.what());
        this->socket.reset();
    }
    SetErrorCode(this->socket != nullptr ? RemotingSocketBase::NoError : RemotingSocketBase::NotInitialized);
    return this->socket != nullptr;
}

void IpcListener::DisposeSocket()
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

bool IpcListener::StartListening()
{
    if ((this->socket == nullptr || this->socket->IsDown()) && !CreateSocket())
    {
        return false;
    }
    if (HasError())
    {
        return false;
    }
    int error = 0;
    if (!this->socket->Bind(Url(this->settings.socketName), error))
    {
        SetErrorCode(error);
        RemotingLog::Write(RemotingLog::LogLevel::Error, "Could not bind IpcListener to address '%s'",
            this->settings.socketName.c_str());
        return false;
    }
    if (!this->socket->Listen(static_cast<unsigned>(this->settings.connectionsBacklog), error))
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error, "Could not set IpcListener '%s' in listening state",
            this->settings.socketName.c_str());
        SetErrorCode(error);
        return false;
    }
    RemotingLog::Write(RemotingLog::LogLevel::Info, "Start listening on IPC %s", this->settings.socketName.c_str());
    return true;
}

void IpcListener::StopListening()
{
    ShutdownListening(this->socket.get());
}

std::shared_ptr<RemoteEndPointBase> IpcListener::AcceptConnection()
{
    return AcceptOn(this->socket.get(), this->settings.sessionTimeout, *this->serverSettings,
        "Could not accept ipc listener socket");
}

} // namespace CommonRemoting
