#include "Kiv/System/Rsc/Services/RscServiceAuthorizator.hpp"

#include "CommonRemoting/ChannelInfo.hpp"
#include "CommonRemoting/RemoteEndPointBase.hpp"
#include "CommonRemoting/RemotingServerContext.hpp"
#include "CommonRemoting/RemotingServerSession.hpp"
#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/NotAuthorizedException.hpp"
#include "Kiv/System/Rsc/Services/IRscAuthorizator.hpp"
#include "Kiv/System/Rsc/Services/RscServerContext.hpp"
#include "Kiv/System/Security/SecurityContext.hpp"

#include <memory>

namespace Kiv::System::Rsc::Services
{

using Kiv::System::Commons::ArgumentNullException;
using Kiv::System::Commons::InvalidOperationException;
using Kiv::System::Commons::NotAuthorizedException;
using Kiv::System::Security::SecurityContext;

namespace
{

const char* CheckedName(const char* name, const char* parameterName)
{
    if (name == nullptr)
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, parameterName);
    }
    return name;
}

} // namespace

RscServiceAuthorizator::RscServiceAuthorizator(
    const char* providerName, const char* serviceName, IRscAuthorizator* authorizator)
    : authorizator(authorizator), providerName(CheckedName(providerName, "providerName")),
      serviceName(CheckedName(serviceName, "serviceName"))
{
    std::string text(PermissionPrefix);
    text += EscapeName(CheckedName(providerName, "providerName")).GetStdString();
    text += '/';
    text += EscapeName(CheckedName(serviceName, "serviceName")).GetStdString();
    text += '/';
    this->prefix = String(text);
}

String RscServiceAuthorizator::EscapeName(const char* name)
{
    std::string escaped;
    for (const char* p = name; *p != '\0'; ++p)
    {
        switch (*p)
        {
        case '%':
            escaped += "%25";
            break;
        case '/':
            escaped += "%2F";
            break;
        default:
            escaped += *p;
            break;
        }
    }
    return String(escaped);
}

void RscServiceAuthorizator::AuthorizeServiceInvocation(const char* methodName) const
{
    if (!SecurityContext::HasCurrent())
    {
        // Unchecked, unless the caller could be anyone on the network: then
        // no security context means no rights.
        if (IsUnsecuredRemoteRequest())
        {
            Refuse(CheckedName(methodName, "methodName"));
        }
        return;
    }
    const char* method = CheckedName(methodName, "methodName");
    const auto& token = SecurityContext::GetCurrent().token;
    if (this->authorizator == nullptr)
    {
        throw InvalidOperationException("Authorizator was not set for secure service call '{0}{1}'", this->prefix, method);
    }
    String objectName(this->prefix.GetStdString() + method);
    if (!this->authorizator->IsServiceCallAllowed(token, objectName))
    {
        Refuse(method);
    }
}

void RscServiceAuthorizator::Refuse(const char* methodName) const
{
    throw NotAuthorizedException(NotAuthorizedException::defaultMessage,
        String::Format("Rsc service invocation of '{0}{1}'", this->prefix, methodName));
}

bool RscServiceAuthorizator::IsUnsecuredRemoteRequest() const
{
    if (!RscServerContext::HasCurrent())
    {
        // An in-process call outside any served request.
        return false;
    }
    const CommonRemoting::RemotingServerContext& request = RscServerContext::GetCurrent().GetRemotingContext();
    if (request.IsSecurityContextRequired())
    {
        // The request has a security context; none is current because a
        // DisableSecurityContext scope runs system-internal calls.
        return false;
    }
    const CommonRemoting::RemotingServiceInfo* addressed = request.currentService;
    if (addressed == nullptr || addressed->providerName == nullptr || addressed->serviceName == nullptr ||
        this->providerName != addressed->providerName || this->serviceName != addressed->serviceName)
    {
        // A call that the served service's implementation makes in-process:
        // it acts with the system's rights, as in-process calls do.
        return false;
    }
    std::shared_ptr<CommonRemoting::RemoteEndPointBase> endPoint;
    if (request.serverSession != nullptr)
    {
        endPoint = request.serverSession->GetEndPoint();
    }
    // A closed connection tells nothing about its channel: refused.
    return endPoint == nullptr || !endPoint->GetChannelInfo().IsLocalOnly();
}

} // namespace Kiv::System::Rsc::Services
