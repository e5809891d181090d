#include "CommonRemoting/CRemotingServiceProviderBase.hpp"

#include "CommonRemoting/RemotingServerSession.hpp"
#include "CommonRemoting/RemotingServiceBase.hpp"

#include <memory>

namespace CommonRemoting
{

CRemotingServiceProviderBase::CRemotingServiceProviderBase(const char* name, bool isThreadSafe, std::uint16_t handle)
    : handle(handle), isThreadSafe(isThreadSafe), name(name != nullptr ? name : "")
{
}

RemotingServiceInfo* CRemotingServiceProviderBase::GetServiceInfoInternal(const char* serviceName,
    RemotingServerSession& session)
{
    if (serviceName == nullptr)
    {
        return nullptr;
    }
    // A client that asks twice on one session gets the same instance and handle.
    if (RemotingServiceInfo* existing = session.GetServiceInfoInternal(this->handle, serviceName))
    {
        return existing;
    }
    const char* name = serviceName;
    std::unique_ptr<RemotingServiceBase> service(CreateService(name, session));
    if (service == nullptr)
    {
        return nullptr;
    }
    RemotingServiceInfo* info = session.AddServiceInfo(this->handle, GetName(), name, service.get());
    // The session owns the instance from here on.
    service.release();
    return info;
}

} // namespace CommonRemoting
