#include "CommonRemoting/RemotingServerContext.hpp"

#include "CommonRemoting/RemotingHeader.hpp"
#include "CommonRemoting/RemotingServerSession.hpp"
#include "CommonRemoting/RemotingServiceBroker.hpp"

namespace CommonRemoting
{

RemotingServerContext::RemotingServerContext(RemotingServerSession& session)
    : RemotingContext(session), serverSession(&session)
{
}

RemotingServerContext::RemotingServerContext(const RemotingServerContext& other)
    : RemotingContext(other), serviceBroker(other.serviceBroker), serverSession(other.serverSession),
      currentService(other.currentService), disconnectRequested(false)
{
}

RemotingServerContext::~RemotingServerContext() = default;

RemotingServiceBase* RemotingServerContext::GetCurrentService() const
{
    return this->currentService != nullptr ? this->currentService->service : nullptr;
}

const char* RemotingServerContext::GetCurrentServiceName() const
{
    if (this->currentService == nullptr || this->currentService->serviceName == nullptr)
    {
        return "";
    }
    return this->currentService->serviceName;
}

CRemotingServiceProviderBase* RemotingServerContext::GetCurrentServiceProvider() const
{
    if (this->serviceBroker == nullptr)
    {
        return nullptr;
    }
    return this->serviceBroker->GetServiceProvider(static_cast<int>(this->header.serviceProviderHandle));
}

bool RemotingServerContext::IsSecurityContextRequired() const
{
    if (this->serverSession != nullptr && this->serverSession->GetSecurityContext() != nullptr)
    {
        return true;
    }
    return (this->header.versionAndFlags & RemotingHeader::SecurityTokenFlag) != 0;
}

} // namespace CommonRemoting
