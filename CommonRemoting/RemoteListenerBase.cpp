#include "CommonRemoting/RemoteListenerBase.hpp"

#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/RemoteEndPointBase.hpp"
#include "CommonRemoting/RemotingEnvironment.hpp"
#include "CommonRemoting/RemotingPlatformFactory.hpp"
#include "CommonRemoting/RemotingServer.hpp"
#include "CommonRemoting/RemotingSocketBase.hpp"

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

} // namespace CommonRemoting
