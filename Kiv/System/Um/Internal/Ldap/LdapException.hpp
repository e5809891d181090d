#pragma once

#include "Kiv/Exception.hpp"

namespace Kiv::System::Um::Internal::Ldap
{

// A failed LDAP operation: connection set-up, bind, search, user search.
class LdapException : public Kiv::Exception
{
public:
    explicit LdapException(const String& message) : Kiv::Exception(message) {}
    template <class... Args>
    explicit LdapException(const char* format, const Args&... args) : Kiv::Exception(String::Format(format, args...))
    {
    }
};

// The directory rejected the credentials of a bind.
class LdapAuthenticationException : public LdapException
{
public:
    using LdapException::LdapException;
    LdapAuthenticationException(const LdapAuthenticationException&) = default;
};

} // namespace Kiv::System::Um::Internal::Ldap
