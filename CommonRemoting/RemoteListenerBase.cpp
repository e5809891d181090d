#include "CommonRemoting/RemoteListenerBase.hpp"

#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/RemoteEndPointBase.hpp"
#include "CommonRemoting/RemotingAllocator.hpp"
#include "CommonRemoting/RemotingEnvironment.hpp"
#include "CommonRemoting/RemotingPlatformFactory.hpp"
#include "CommonRemoting/RemotingServer.hpp"
#include "CommonRemoting/RemotingSocketBase.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "CommonRemoting/SocketEndPoint.hpp"

#include <cxxabi.h>

#include <exception>

namespace CommonRemoting
{

using Internal::RemotingLog;

RemoteListenerBase::RemoteListenerBase(const ChannelInfo& channelInfo, RemotingServer* server)
    : channelInfo(channelInfo),
      thread(RemotingPlatformFactory::CreateThread("RscListener@" + channelInfo.GetAddress(),
          &RemoteListenerBase::Run, this, 0)),
      server(server)
{
}

RemoteListenerBase::~RemoteListenerBase() = default;

bool RemoteListenerBase::HasError() const
{
    const std::int32_t code = this->errorCode.load();
    return code != RemotingSocketBase::NoError && code != RemotingSocketBase::WouldBlock;
}

bool RemoteListenerBase::Start()
{
    this->stopRequested = false;
    if (!StartListening())
    {
        return false;
    }
    return this->thread->Start();
}

void RemoteListenerBase::Stop()
{
    this->stopRequested = true;
    StopListening();
    this->thread->Stop(true);
}

// See RemotingThreadBase::RunInternal for the attribute.
__attribute__((no_sanitize("null"))) void RemoteListenerBase::Run(void* listener)
{
    auto* self = static_cast<RemoteListenerBase*>(listener);
    while (!self->stopRequested.load())
    {
        bool accepted = false;
        try
        {
            std::shared_ptr<RemoteEndPointBase> endPoint = self->AcceptConnection();
            if (endPoint != nullptr)
            {
                accepted = true;
                if (self->server != nullptr)
                {
                    self->server->AddConnection(std::move(endPoint));
                }
            }
        }
        catch (abi::__forced_unwind&)
        {
            throw;
        }
        // One connection that could not be served must not end the accepting.
        catch (const CommonRemotingException& e)
        {
            RemotingLog::Write(RemotingLog::LogLevel::Error, "Listener '%s' could not serve a connection: %s",
                self->channelInfo.GetAddress().c_str(), e.ToString().c_str());
        }
        catch (const std::exception& e)
        {
            RemotingLog::Write(RemotingLog::LogLevel::Error, "Listener '%s' could not serve a connection: %s",
                self->channelInfo.GetAddress().c_str(), e.what());
        }
        catch (...)
        {
            RemotingLog::Write(RemotingLog::LogLevel::Error, "Listener '%s' could not serve a connection",
                self->channelInfo.GetAddress().c_str());
        }
        if (!accepted && !self->stopRequested.load())
        {
            // An accept that keeps failing at once (no descriptors left, a
            // refused peer, a listener in error) would otherwise spin the CPU.
            RemotingEnvironment::Sleep(RemotingEnvironment::IdleTime.load());
        }
    }
}

void RemoteListenerBase::ShutdownListening(RemotingSocketBase* socket)
{
    if (socket != nullptr && !socket->IsDown())
    {
        socket->ShutdownListening();
    }
}

std::shared_ptr<RemoteEndPointBase> RemoteListenerBase::AcceptOn(RemotingSocketBase* socket,
    std::int32_t sessionTimeout, const ServerSettings& serverSettings, const char* failureMessage)
{
    if (HasError() || socket == nullptr)
    {
        return {};
    }
    // The accept call is made only for a pending connection, so that Stop's
    // shut-down (which ends this wait) does not meet a running accept: both
    // record their result in the socket.
    if (!socket->WaitUntilReady(false, -1) || IsStopRequested())
    {
        return {};
    }
    Url peer{std::string()};
    int error = 0;
    std::shared_ptr<RemotingSocketBase> accepted = socket->Accept(peer, error);
    if (accepted == nullptr)
    {
        return {};
    }
    if (error != 0)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error, "%s", failureMessage);
    }
    return std::allocate_shared<SocketEndPoint>(Internal::RemotingStdAllocator<SocketEndPoint>(), peer,
        sessionTimeout, serverSettings, std::move(accepted), GetChannelInfo());
}

} // namespace CommonRemoting
