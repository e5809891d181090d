#include "Kiv/System/Nm/Services/Internal/SystemProcessCallerCheck.hpp"

#include "CommonRemoting/ChannelInfo.hpp"
#include "CommonRemoting/RemoteEndPointBase.hpp"
#include "CommonRemoting/RemotingServerContext.hpp"
#include "CommonRemoting/RemotingServerSession.hpp"
#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/NotAuthorizedException.hpp"
#include "Kiv/System/Rsc/Services/RscServerContext.hpp"

#include <cstring>
#include <memory>

namespace Kiv::System::Nm::Services::Internal
{

using Commons::NotAuthorizedException;
using Rsc::Services::RscServerContext;

void SystemProcessCallerCheck::EnsureCallerIsSystemProcess(const char* serviceName, const char* methodName)
{
    if (!RscServerContext::HasCurrent())
    {
        // In process, outside any served request.
        return;
    }
    const CommonRemoting::RemotingServerContext& request = RscServerContext::GetCurrent().GetRemotingContext();
    const CommonRemoting::RemotingServiceInfo* addressed = request.currentService;
    if (addressed == nullptr || addressed->serviceName == nullptr ||
        std::strcmp(addressed->serviceName, serviceName) != 0)
    {
        // Called in process by the implementation of the service being served.
        return;
    }
    std::shared_ptr<CommonRemoting::RemoteEndPointBase> endPoint;
    if (request.serverSession != nullptr)
    {
        endPoint = request.serverSession->GetEndPoint();
    }
    // A connection without an end point tells nothing about its channel: refused.
    if (endPoint != nullptr && endPoint->GetChannelInfo().IsLocalOnly())
    {
        return;
    }
    throw NotAuthorizedException(NotAuthorizedException::defaultMessage,
        String::Format("Rsc service invocation of '{0}/{1}': the service is internal to the system's own processes",
            serviceName, methodName));
}

} // namespace Kiv::System::Nm::Services::Internal
