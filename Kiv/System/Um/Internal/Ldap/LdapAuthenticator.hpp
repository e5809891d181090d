#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Um.Commons/UmAuthenticationResult.hpp"
#include "Kiv/System/Um/Internal/Ldap/LdapServer.hpp"

#include <memory>
#include <set>

namespace Kiv::System::Um::Internal::Ldap
{

// One login attempt against one server: search-then-bind or, with
// "$$USER$$" in the bind DN, a direct bind as the user; then the user's
// directory groups mapped to local roles.
class LdapAuthenticator : private System::Commons::Diagnostics::Logging::Loggable<LdapAuthenticator>
{
public:
    using Roles = std::set<String>;

    static constexpr const char* UserPlaceholder = "$$USER$$";

    explicit LdapAuthenticator(std::shared_ptr<LdapServer> server) : server(std::move(server)) {}
    virtual ~LdapAuthenticator() = default;

    // Never raises: a failure is Failed.
    Um::Commons::UmAuthenticationResult AuthenticateUser(const String& user, const String& password, Roles& roles);

    static String ReplacePlaceholder(const String& text, const String& value);
    // A user name as one attribute value of a DN (RFC 4514, 2.4).
    static String EscapeDnValue(const String& value);

private:
    Um::Commons::UmAuthenticationResult authenticateUserInternal(const String& user, const String& password, Roles& roles);
    Um::Commons::UmAuthenticationResult authenticateUserInternalBind(
        const String& user, const String& password, Roles& roles);
    Um::Commons::UmAuthenticationResult authenticateUserInternalDirectBind(
        const String& user, const String& password, Roles& roles);
    void parseLdapGroupsResult(const LdapDN& entry, Roles& roles) const;

    std::shared_ptr<LdapServer> server;
};

} // namespace Kiv::System::Um::Internal::Ldap
