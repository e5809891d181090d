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

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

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
    : RscServiceAuthorizator(providerName, serviceName, authorizator, {})
{
}

RscServiceAuthorizator::RscServiceAuthorizator(const char* providerName, const char* serviceName,
    IRscAuthorizator* authorizator, std::initializer_list<const char*> methodNames)
    : names(GetNames(providerName, serviceName, methodNames)), authorizator(authorizator)
{
}

std::shared_ptr<const RscServiceAuthorizator::Names> RscServiceAuthorizator::GetNames(
    const char* providerName, const char* serviceName, std::initializer_list<const char*> methodNames)
{
    CheckedName(providerName, "providerName");
    CheckedName(serviceName, "serviceName");
    for (const char* method : methodNames)
    {
        CheckedName(method, "methodName");
    }
    // Keyed by the names as given; a hit must have the same methods as well.
    struct Entry
    {
        std::string providerName;
        std::string serviceName;
        std::shared_ptr<const Names> names;
    };
    static std::mutex mutex;
    // Services are few and fixed; the list is bounded so that made-up names cannot grow it.
    static std::vector<Entry> entries;
    constexpr std::size_t maxEntries = 4096;
    const auto sameMethods = [&methodNames](const Names& made) {
        return made.methodNames.size() == methodNames.size() &&
               std::equal(methodNames.begin(), methodNames.end(), made.methodNames.begin(),
                   [](const char* left, const std::string& right) { return right == left; });
    };
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const Entry& entry : entries)
        {
            if (entry.providerName == providerName && entry.serviceName == serviceName && sameMethods(*entry.names))
            {
                return entry.names;
            }
        }
    }
    auto made = std::make_shared<Names>();
    std::string text(PermissionPrefix);
    text += EscapeName(providerName).GetStdString();
    text += '/';
    text += EscapeName(serviceName).GetStdString();
    text += '/';
    made->prefix = String(text);
    made->providerName = String(providerName);
    made->serviceName = String(serviceName);
    made->methodNames.reserve(methodNames.size());
    made->objectNames.reserve(methodNames.size());
    for (const char* method : methodNames)
    {
        made->methodNames.emplace_back(method);
        made->objectNames.emplace_back(text + method);
    }
    std::lock_guard<std::mutex> lock(mutex);
    if (entries.size() < maxEntries)
    {
        entries.push_back(Entry{providerName, serviceName, made});
    }
    return made;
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
    Authorize(methodName, nullptr);
}

void RscServiceAuthorizator::AuthorizeMethodInvocation(std::size_t methodIndex) const
{
    if (methodIndex >= this->names->objectNames.size())
    {
        throw InvalidOperationException("Secure service call of an unknown method of '{0}'", this->names->prefix);
    }
    Authorize(this->names->methodNames[methodIndex].c_str(), &this->names->objectNames[methodIndex]);
}

void RscServiceAuthorizator::Authorize(const char* methodName, const String* objectName) const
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
        throw InvalidOperationException(
            "Authorizator was not set for secure service call '{0}{1}'", this->names->prefix, method);
    }
    if (objectName != nullptr)
    {
        if (!this->authorizator->IsServiceCallAllowed(token, *objectName))
        {
            Refuse(method);
        }
        return;
    }
    const String made(this->names->prefix.GetStdString() + method);
    if (!this->authorizator->IsServiceCallAllowed(token, made))
    {
        Refuse(method);
    }
}

void RscServiceAuthorizator::Refuse(const char* methodName) const
{
    throw NotAuthorizedException(NotAuthorizedException::defaultMessage,
        String::Format("Rsc service invocation of '{0}{1}'", this->names->prefix, methodName));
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
        this->names->providerName != addressed->providerName || this->names->serviceName != addressed->serviceName)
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
