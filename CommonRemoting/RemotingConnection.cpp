#include "CommonRemoting/RemotingConnection.hpp"

#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/RemoteEndPointBase.hpp"
#include "CommonRemoting/RemotingPlatformFactory.hpp"
#include "CommonRemoting/RemotingEnvironment.hpp"
#include "CommonRemoting/RemotingServer.hpp"
#include "CommonRemoting/RemotingStreamBase.hpp"
#include "CommonRemoting/TimeoutWatch.hpp"

#include <cxxabi.h>

#include <exception>

namespace CommonRemoting
{

using Internal::RemotingLog;

RemotingConnection::RemotingConnection(const ServerSettings& settings, Channel& channel,
    std::shared_ptr<RemoteEndPointBase> endPoint, RemotingServer& server)
    : session(server.NewConnectionId(this), settings, std::move(endPoint), channel),
      processingLock(RemotingPlatformFactory::CreateMutex()), server(server)
{
}

RemotingConnection::~RemotingConnection()
{
    {
        std::lock_guard<RemotingMutexBase> guard(*this->session.GetMutex());
        if (!this->session.IsClosed())
        {
            this->session.Close(false);
        }
    }
    // The pool holds the worker as long as its thread runs, so this is never
    // the last reference of a worker that is still running this loop.
    std::lock_guard<std::mutex> guard(this->workerMutex);
    this->workerThread.reset();
}

void RemotingConnection::StartWorking()
{
    std::shared_ptr<RemotingWorkerThread> worker =
        this->server.GetThreadPool().StartThread(&RemotingConnection::Run, this);
    if (worker == nullptr)
    {
        const std::uint32_t connectionId = GetConnectionId();
        RemotingLog::Write(RemotingLog::LogLevel::Error,
            "Rejecting connection because max threads exceeds: connectionId=%08X", connectionId);
        this->session.Close(false);
        this->server.RemoveConnection(connectionId);
        return;
    }
    std::lock_guard<std::mutex> guard(this->workerMutex);
    this->workerThread = std::move(worker);
}

bool RemotingConnection::StopWorking(std::int32_t limit)
{
    this->stopRequested = true;
    TimeoutWatch watch(limit, true);
    while (!this->processingLock->TryLock())
    {
        if (watch.HasTimeout())
        {
            return false;
        }
        RemotingEnvironment::Sleep(RemotingEnvironment::WaitTime.load());
    }
    std::lock_guard<RemotingMutexBase> guard(*this->processingLock, std::adopt_lock);
    this->session.Close(false);
    return true;
}

void RemotingConnection::ForceStop()
{
    this->session.Close(true);
}

std::shared_ptr<RemotingWorkerThread> RemotingConnection::GetWorkerThread()
{
    std::lock_guard<std::mutex> guard(this->workerMutex);
    return this->workerThread;
}

// See RemotingThreadBase::RunInternal for the attribute.
__attribute__((no_sanitize("null"))) void RemotingConnection::Run(void* connection)
{
    auto* self = static_cast<RemotingConnection*>(connection);
    RemotingServer& server = self->server;
    const std::uint32_t connectionId = self->GetConnectionId();
    try
    {
        // Held for the loop; the end point lives as long as its streams.
        const std::shared_ptr<RemoteEndPointBase> endPoint = self->session.GetEndPoint();
        RemotingStreamBase* input = endPoint != nullptr ? endPoint->GetInputStream() : nullptr;
        const std::int32_t requestTimeout = endPoint != nullptr ? endPoint->GetRequestTimeout() : -1;
        while (!self->stopRequested.load() && self->session.WaitForData())
        {
            std::lock_guard<RemotingMutexBase> guard(*self->processingLock);
            if (self->stopRequested.load())
            {
                break;
            }
            // The whole request within its deadline: a peer that trickles it
            // restarts the receive time-out with every byte.
            if (input != nullptr && requestTimeout > 0)
            {
                input->SetReceiveDeadline(requestTimeout);
            }
            self->session.Process();
            if (input != nullptr)
            {
                input->ClearReceiveDeadline();
            }
        }
        if (self->session.HasSessionTimeout())
        {
            RemotingLog::Write(
                RemotingLog::LogLevel::Info, "Session timeout expires, connectionId=%08X", connectionId);
        }
    }
    catch (abi::__forced_unwind&)
    {
        // The cancellation must reach the thread's own loop.
        throw;
    }
    catch (const CommonRemotingException& e)
    {
        if (RemotingLog::IsEnabled(RemotingLog::LogLevel::Error))
        {
            RemotingLog::Write(RemotingLog::LogLevel::Error, "Exception was thrwon in remoting worker thread: %s",
                e.ToString().c_str());
        }
    }
    catch (const std::exception& e)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error, "Remoting connection '%08X' is terminated by exception: %s",
            connectionId, e.what());
    }
    catch (...)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error,
            "Remoting connection '%08X' is terminated by unknown exception", connectionId);
    }
    try
    {
        std::lock_guard<RemotingMutexBase> guard(*self->session.GetMutex());
        if (!self->session.IsClosed())
        {
            self->session.Close(false);
        }
    }
    catch (abi::__forced_unwind&)
    {
        throw;
    }
    catch (...)
    {
        // The connection must leave the table all the same, or a stop would wait for it in vain.
        RemotingLog::Write(RemotingLog::LogLevel::Error,
            "Remoting connection '%08X' could not close its session cleanly", connectionId);
    }
    // May destroy the connection: nothing of it is touched afterwards.
    server.RemoveConnection(connectionId);
}

} // namespace CommonRemoting
