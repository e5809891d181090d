#include "Kiv/System/Um/Internal/Ldap/LdapAuthenticator.hpp"

#include "Kiv/System/Um/Internal/Ldap/LdapException.hpp"

#include <ldap.h>

#include <vector>

namespace Kiv::System::Um::Internal::Ldap
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;
using Um::Commons::UmAuthenticationResult;

String LdapAuthenticator::ReplacePlaceholder(const String& text, const String& value)
{
    const std::string placeholder(UserPlaceholder);
    std::string result;
    const std::string& source = text.GetStdString();
    std::size_t start = 0;
    for (std::size_t found = source.find(placeholder); found != std::string::npos;
         found = source.find(placeholder, start))
    {
        result.append(source, start, found - start);
        result += value.GetStdString();
        start = found + placeholder.size();
    }
    result.append(source, start, std::string::npos);
    return String(std::move(result));
}

String LdapAuthenticator::EscapeDnValue(const String& value)
{
    std::string escaped;
    const std::string& text = value.GetStdString();
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\0')
        {
            escaped += "\\00";
            continue;
        }
        const bool special = c == '"' || c == '+' || c == ',' || c == ';' || c == '<' || c == '>' || c == '\\' ||
                             c == '=' || (i == 0 && (c == ' ' || c == '#')) || (i + 1 == text.size() && c == ' ');
        if (special)
        {
            escaped += '\\';
        }
        escaped += c;
    }
    return String(std::move(escaped));
}

UmAuthenticationResult LdapAuthenticator::AuthenticateUser(const String& user, const String& password, Roles& roles)
{
    try
    {
        return authenticateUserInternal(user, password, roles);
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Info, "Ldap User Authentication failed with: {0}", e.GetMessage());
    }
    catch (const std::exception& e)
    {
        LogFormat(log, LogLevel::Info, "Ldap User Authentication failed with: {0}", String(e.what()));
    }
    catch (...)
    {
        LogFormat(log, LogLevel::Info, "Ldap User Authentication failed with unknown exception");
    }
    return UmAuthenticationResult::Failed;
}

UmAuthenticationResult LdapAuthenticator::authenticateUserInternal(
    const String& user, const String& password, Roles& roles)
{
    if (server->GetConfiguration().GetBindDN().GetStdString().find(UserPlaceholder) != std::string::npos)
    {
        return authenticateUserInternalDirectBind(user, password, roles);
    }
    return authenticateUserInternalBind(user, password, roles);
}

UmAuthenticationResult LdapAuthenticator::authenticateUserInternalBind(
    const String& user, const String& password, Roles& roles)
{
    const LdapServerConfiguration& c = server->GetConfiguration();
    try
    {
        server->Bind(c.GetBindDN(), c.GetBindPassword());
    }
    catch (const LdapAuthenticationException& e)
    {
        LogFormat(log, LogLevel::Info, "Bind with BindDN {0} failed while ldap user authentication: {1}", c.GetBindDN(),
            e.GetMessage());
        throw LdapAuthenticationException(e);
    }
    const String filter = ReplacePlaceholder(c.GetSearchFilter(), LdapServer::SanitizeLdapUserInput(user));
    const std::vector<String> attributes(c.GetGroupAttributes().begin(), c.GetGroupAttributes().end());
    const LdapSearchResult result = server->Search(c.GetBaseDN(), filter, attributes, 2);
    if (result.GetNumResults() == 0)
    {
        throw LdapException(String("Ldap User not found in Ldap-Directory"));
    }
    if (result.GetNumResults() > 1)
    {
        throw LdapException(String("More than one user found in Ldap-Directory using first search result"));
    }
    const LdapDN& entry = result.GetDnAt(0);
    try
    {
        server->Bind(entry.GetDN(), password);
    }
    catch (const LdapAuthenticationException&)
    {
        return UmAuthenticationResult::WrongPassword;
    }
    parseLdapGroupsResult(entry, roles);
    return UmAuthenticationResult::Success;
}

UmAuthenticationResult LdapAuthenticator::authenticateUserInternalDirectBind(
    const String& user, const String& password, Roles& roles)
{
    const LdapServerConfiguration& c = server->GetConfiguration();
    const String dn = ReplacePlaceholder(c.GetBindDN(), EscapeDnValue(user));
    try
    {
        server->Bind(dn, password);
    }
    catch (const LdapAuthenticationException&)
    {
        return UmAuthenticationResult::Failed;
    }
    // The user's own entry only: entries below it (a user entry may have
    // children) are no second user.
    const std::vector<String> attributes(c.GetGroupAttributes().begin(), c.GetGroupAttributes().end());
    const LdapSearchResult result = server->Search(dn, "(objectclass=*)", attributes, 1, LDAP_SCOPE_BASE);
    parseLdapGroupsResult(result.GetDnAt(0), roles);
    return UmAuthenticationResult::Success;
}

void LdapAuthenticator::parseLdapGroupsResult(const LdapDN& entry, Roles& roles) const
{
    const LdapServerConfiguration& c = server->GetConfiguration();
    roles.clear();
    std::set<String> groups;
    for (const String& attribute : c.GetGroupAttributes())
    {
        for (const String& group : entry.GetAttributeValuesByName(attribute))
        {
            groups.insert(group);
        }
    }
    for (const String& group : groups)
    {
        const auto mapping = c.GetGroupMappings().find(group);
        if (mapping != c.GetGroupMappings().end())
        {
            roles.insert(mapping->second);
        }
    }
}

} // namespace Kiv::System::Um::Internal::Ldap
