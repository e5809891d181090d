#include "Kiv/System/Rsc/Services/RscServiceAuthorizator.hpp"

#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/NotAuthorizedException.hpp"
#include "Kiv/System/Rsc/Services/IRscAuthorizator.hpp"
#include "Kiv/System/Security/SecurityContext.hpp"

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
    : authorizator(authorizator)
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
        throw NotAuthorizedException(NotAuthorizedException::defaultMessage,
            String::Format("Rsc service invocation of '{0}{1}'", this->prefix, method));
    }
}

} // namespace Kiv::System::Rsc::Services
