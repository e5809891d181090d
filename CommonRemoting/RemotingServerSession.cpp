#include "CommonRemoting/RemotingServerSession.hpp"

#include "CommonRemoting/Channel.hpp"
#include "CommonRemoting/ChannelSinkBase.hpp"
#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/RemoteEndPointBase.hpp"
#include "CommonRemoting/RemotingAbort.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingServerContext.hpp"
#include "CommonRemoting/RemotingServiceBase.hpp"
#include "CommonRemoting/RemotingStreamBase.hpp"

#include <cstring>
#include <mutex>

namespace CommonRemoting
{

using Internal::RemotingLog;

std::atomic<RemotingServerSession*> RemotingServerSession::pMasterSession{nullptr};

namespace
{
bool SameText(const char* left, const char* right)
{
    if (left == nullptr || right == nullptr)
    {
        return left == right;
    }
    return std::strcmp(left, right) == 0;
}
} // namespace

RemotingServerSession::RemotingServerSession(std::uint32_t connectionId, const ServerSettings& settings,
    std::shared_ptr<RemoteEndPointBase> endPoint, Channel& channel)
    : RemotingSession(settings, std::move(endPoint), connectionId), channel(channel)
{
    this->channel.AddRemoteEndPoint(GetEndPoint());
}

RemotingServerSession::~RemotingServerSession()
{
    Close(false);
    this->serviceInfos.clear();
}

std::uint16_t RemotingServerSession::GetNextServiceHandle()
{
    return ++this->lastServiceHandle;
}

RemotingServiceInfo* RemotingServerSession::AddServiceInfo(std::uint16_t providerHandle, const char* providerName,
    const char* serviceName, RemotingServiceBase* service)
{
    RemotingServiceInfo info;
    info.providerHandle = providerHandle;
    info.serviceHandle = GetNextServiceHandle();
    info.providerName = providerName;
    info.serviceName = serviceName;
    info.service = service;
    this->serviceInfos.push_back(info);
    return &this->serviceInfos.back();
}

RemotingServiceInfo* RemotingServerSession::GetServiceInfo(std::uint16_t serviceHandle, std::uint16_t providerHandle)
{
    for (auto& info : this->serviceInfos)
    {
        if (info.serviceHandle == serviceHandle && info.providerHandle == providerHandle)
        {
            return &info;
        }
    }
    return nullptr;
}

RemotingServiceInfo* RemotingServerSession::GetServiceInfoInternal(std::uint16_t providerHandle,
    const char* serviceName)
{
    for (auto& info : this->serviceInfos)
    {
        if (info.providerHandle == providerHandle && SameText(info.serviceName, serviceName))
        {
            return &info;
        }
    }
    return nullptr;
}

RemotingServiceInfo* RemotingServerSession::GetServiceInfoInternal(const char* providerName, const char* serviceName)
{
    for (auto& info : this->serviceInfos)
    {
        if (SameText(info.providerName, providerName) && SameText(info.serviceName, serviceName))
        {
            return &info;
        }
    }
    return nullptr;
}

void RemotingServerSession::DisposeServices()
{
    for (auto& info : this->serviceInfos)
    {
        RemotingServiceBase* service = info.service;
        // Cleared first, so that a service whose destructor leads back here is not deleted twice.
        info.service = nullptr;
        delete service;
    }
}

bool RemotingServerSession::SetMaster()
{
    RemotingServerSession* expected = nullptr;
    if (pMasterSession.compare_exchange_strong(expected, this))
    {
        return true;
    }
    return expected == this;
}

void RemotingServerSession::ResetMaster()
{
    RemotingServerSession* expected = this;
    pMasterSession.compare_exchange_strong(expected, nullptr);
}

bool RemotingServerSession::IsEndPointClosed()
{
    const std::shared_ptr<RemoteEndPointBase> endPoint = GetEndPoint();
    return endPoint == nullptr || endPoint->IsClosed();
}

bool RemotingServerSession::WaitForData()
{
    if (IsClosed())
    {
        return false;
    }
    // Held for the wait: a close from another thread releases the session's reference.
    const std::shared_ptr<RemoteEndPointBase> endPoint = GetEndPoint();
    if (endPoint == nullptr || endPoint->IsClosed())
    {
        return false;
    }
    return endPoint->WaitForData();
}

bool RemotingServerSession::HasSessionTimeout()
{
    const std::shared_ptr<RemoteEndPointBase> endPoint = GetEndPoint();
    if (endPoint == nullptr || endPoint->IsClosed())
    {
        return false;
    }
    const RemotingStreamBase* input = endPoint->GetInputStream();
    return input != nullptr && input->GetState() == RemotingStreamBase::Timeout;
}

void RemotingServerSession::Process()
{
    if (IsClosed())
    {
        return;
    }
    if (IsEndPointClosed())
    {
        this->closePending = true;
    }
    ProcessInternal();
    if (this->closePending)
    {
        Close(false);
    }
}

void RemotingServerSession::ProcessInternal()
{
    if (this->closePending)
    {
        return;
    }
    const std::shared_ptr<RemoteEndPointBase> endPoint = GetEndPoint();
    if (endPoint == nullptr || endPoint->IsClosed())
    {
        RemotingLog::Write(RemotingLog::LogLevel::Warning,
            "Remote end point was closed unexpectedly, connectionId=%08X", GetConnectionId());
        this->closePending = true;
        return;
    }
    RemotingServerContext context(*this);
    ChannelSinkBase* entrySink = endPoint->GetEntrySink();
    bool keepOpen = false;
    RemotingAbort abort;
    const bool finished = context.TryRun(
        [&] { keepOpen = entrySink != nullptr && entrySink->ProcessRequest(*this, context); }, abort);
    if (finished)
    {
        if (!keepOpen)
        {
            if (context.disconnectRequested)
            {
                RemotingLog::Write(RemotingLog::LogLevel::Info,
                    "Remote client disconnects explicitly, connectionId = %08X", GetConnectionId());
            }
            else
            {
                RemotingLog::Write(RemotingLog::LogLevel::Error,
                    "Connection is closed by processing request, connectionId=%08X", GetConnectionId());
            }
            this->closePending = true;
        }
        return;
    }
    switch (abort.GetResultCode())
    {
    case RemotingErrorCode::ConnectionClosed:
        RemotingLog::Write(
            RemotingLog::LogLevel::Info, "Connection was lost remotely, connectionId=%08X", GetConnectionId());
        this->closePending = true;
        break;
    case RemotingErrorCode::RequestAborted:
        break;
    default:
        this->closePending = true;
        break;
    }
}

void RemotingServerSession::Close(bool force)
{
    std::lock_guard<RemotingMutexBase> guard(*GetMutex());
    if (!IsClosed())
    {
        ResetMaster();
        DisposeServices();
        const std::shared_ptr<RemoteEndPointBase> endPoint = GetEndPoint();
        ChannelSinkBase* entrySink = endPoint != nullptr ? endPoint->GetEntrySink() : nullptr;
        if (entrySink != nullptr)
        {
            entrySink->CloseSession(*this);
        }
        this->channel.RemoveRemoteEndPoint(endPoint);
        RemotingSession::Close(force);
        RemotingLog::Write(
            RemotingLog::LogLevel::Debug, "RemotingServerSession::Close() called, connectionId=%08X", GetConnectionId());
        return;
    }
    if (force)
    {
        RemotingSession::Close(true);
        RemotingLog::Write(
            RemotingLog::LogLevel::Warning, "Force closing RemotingServerSession, connectionId=%08X", GetConnectionId());
    }
}

} // namespace CommonRemoting
