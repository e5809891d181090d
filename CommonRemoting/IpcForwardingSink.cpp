#include "CommonRemoting/IpcForwardingSink.hpp"

#include "CommonRemoting/IpcLocalEndPoint.hpp"
#include "CommonRemoting/RemotingCommand.hpp"
#include "CommonRemoting/RemotingServerContext.hpp"
#include "CommonRemoting/RemotingServerSession.hpp"
#include "CommonRemoting/ServiceId.hpp"

#include <utility>

namespace CommonRemoting
{

IpcForwardingSink::IpcForwardingSink(
    Channel& channel, RemotingServiceBroker* serviceBroker, IpcRemotingBrokerProxy* brokerProxy)
    : ChannelSinkBase(channel), serviceBroker(serviceBroker), brokerProxy(brokerProxy)
{
}

IpcForwardingSink::~IpcForwardingSink()
{
    std::unordered_map<std::uint32_t, std::shared_ptr<IpcLocalEndPoint>> closing;
    {
        std::lock_guard<std::mutex> guard(this->endPointsMutex);
        closing.swap(this->endPoints);
    }
    for (auto& entry : closing)
    {
        entry.second->Close();
    }
}

bool IpcForwardingSink::ProcessRequest(RemotingServerSession& session, RemotingServerContext& context)
{
    switch (static_cast<RemotingCommand>(context.header.command))
    {
    case RemotingCommand::InvokeService: return ProcessInvokeServiceCommand(session, context);
    case RemotingCommand::GetServiceExt: return ProcessGetServiceExtCommand(session, context);
    case RemotingCommand::GetServiceProvider: return ProcessGetServiceProviderCommand(session, context);
    case RemotingCommand::GetServiceHandles: return ProcessGetServiceHandlesCommand(session, context);
    default: return false;
    }
}

bool IpcForwardingSink::ProcessInvokeServiceCommand(RemotingServerSession& session, RemotingServerContext& context)
{
    std::shared_ptr<IpcLocalEndPoint> endPoint = GetEndPoint(session.GetConnectionId());
    if (endPoint == nullptr)
    {
        return false;
    }
    return endPoint->ProcessInvokeServiceCommand(session, context);
}

bool IpcForwardingSink::ProcessGetServiceExtCommand(RemotingServerSession& session, RemotingServerContext& context)
{
    std::shared_ptr<IpcLocalEndPoint> endPoint = GetOrCreateEndPoint(session.GetConnectionId());
    return endPoint == nullptr || endPoint->ProcessGetServiceExtCommand(context, this->serviceBroker);
}

bool IpcForwardingSink::ProcessGetServiceProviderCommand(
    RemotingServerSession& session, RemotingServerContext& context)
{
    std::shared_ptr<IpcLocalEndPoint> endPoint = GetOrCreateEndPoint(session.GetConnectionId());
    return endPoint == nullptr || endPoint->ProcessGetServiceProviderCommand(context, this->serviceBroker);
}

bool IpcForwardingSink::ProcessGetServiceHandlesCommand(
    RemotingServerSession& session, RemotingServerContext& context)
{
    std::shared_ptr<IpcLocalEndPoint> endPoint = GetOrCreateEndPoint(session.GetConnectionId());
    return endPoint == nullptr || endPoint->ProcessGetServiceHandlesCommand(context, this->serviceBroker);
}

void IpcForwardingSink::CloseSession(RemotingServerSession& session)
{
    std::shared_ptr<IpcLocalEndPoint> endPoint;
    {
        std::lock_guard<std::mutex> guard(this->endPointsMutex);
        auto found = this->endPoints.find(session.GetConnectionId());
        if (found != this->endPoints.end())
        {
            endPoint = std::move(found->second);
            this->endPoints.erase(found);
        }
    }
    if (endPoint != nullptr)
    {
        endPoint->Close();
        endPoint.reset();
    }
    ChannelSinkBase::CloseSession(session);
}

std::shared_ptr<IpcLocalEndPoint> IpcForwardingSink::GetEndPoint(std::uint32_t sessionId)
{
    std::lock_guard<std::mutex> guard(this->endPointsMutex);
    auto found = this->endPoints.find(sessionId);
    return found != this->endPoints.end() ? found->second : nullptr;
}

std::shared_ptr<IpcLocalEndPoint> IpcForwardingSink::GetOrCreateEndPoint(std::uint32_t sessionId)
{
    if (this->brokerProxy == nullptr)
    {
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(this->endPointsMutex);
    std::shared_ptr<IpcLocalEndPoint>& endPoint = this->endPoints[sessionId];
    if (endPoint == nullptr)
    {
        endPoint = std::make_shared<IpcLocalEndPoint>(*this->brokerProxy);
    }
    return endPoint;
}

std::size_t IpcForwardingSink::GetEndPointCount()
{
    std::lock_guard<std::mutex> guard(this->endPointsMutex);
    return this->endPoints.size();
}

bool IpcForwardingSink::TryGetForwardedServiceNames(std::uint32_t sessionId, std::uint16_t serviceProviderHandle,
    std::uint16_t serviceHandle, std::string& serviceProviderName, std::string& serviceName) const
{
    std::shared_ptr<IpcLocalEndPoint> endPoint;
    {
        std::lock_guard<std::mutex> guard(this->endPointsMutex);
        auto found = this->endPoints.find(sessionId);
        if (found == this->endPoints.end())
        {
            return false;
        }
        endPoint = found->second;
    }
    return endPoint->TryGetServiceNames(ServiceId{serviceProviderHandle, serviceHandle}, serviceProviderName, serviceName);
}

} // namespace CommonRemoting
