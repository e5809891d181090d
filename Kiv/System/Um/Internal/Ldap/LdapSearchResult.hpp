#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

#include <cstdint>
#include <list>
#include <map>
#include <vector>

typedef struct ldap LDAP;
typedef struct ldapmsg LDAPMessage;

namespace Kiv::System::Um::Internal::Ldap
{

// One directory entry: its DN as the library gave it and its attributes,
// names and values in lower case.
class LdapDN : private System::Commons::Diagnostics::Logging::Loggable<LdapDN>
{
public:
    explicit LdapDN(const String& dn) : dn(dn) {}
    virtual ~LdapDN() = default;
    LdapDN(const LdapDN&) = default;
    LdapDN& operator=(const LdapDN&) = default;

    const String& GetDN() const noexcept { return dn; }
    void ParseAttributes(LDAPMessage* entry, LDAP* connection);
    std::list<String> GetAttributeValuesByName(const String& name) const;
    void LogResults() const;

private:
    String dn;
    std::multimap<String, String> attributes;
};

// The entries of one search, in the order the directory returned them.
class LdapSearchResult : private System::Commons::Diagnostics::Logging::Loggable<LdapSearchResult>
{
public:
    LdapSearchResult() = default;
    virtual ~LdapSearchResult() = default;
    LdapSearchResult(const LdapSearchResult&) = default;
    LdapSearchResult& operator=(const LdapSearchResult&) = default;

    void ParseLdapMessage(LDAPMessage* message, LDAP* connection);
    std::uint32_t GetNumResults() const noexcept { return static_cast<std::uint32_t>(entries.size()); }
    // std::out_of_range past the end.
    const LdapDN& GetDnAt(std::uint32_t index) const { return entries.at(index); }
    void LogResults() const;

private:
    std::vector<LdapDN> entries;
};

} // namespace Kiv::System::Um::Internal::Ldap
