#include "Kiv/System/Um/Internal/Ldap/LdapSearchResult.hpp"

#include <ldap.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace Kiv::System::Um::Internal::Ldap
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;

namespace
{

String Lower(const char* text, std::size_t length)
{
    std::string lower(text, length);
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return String(std::move(lower));
}

} // namespace

void LdapDN::ParseAttributes(LDAPMessage* entry, LDAP* connection)
{
    BerElement* state = nullptr;
    for (char* name = ldap_first_attribute(connection, entry, &state); name != nullptr;
         name = ldap_next_attribute(connection, entry, state))
    {
        berval** values = ldap_get_values_len(connection, entry, name);
        const int count = values != nullptr ? ldap_count_values_len(values) : 0;
        for (int i = 0; i < count; ++i)
        {
            try
            {
                // A value is text up to its first zero byte.
                const std::size_t length = strnlen(values[i]->bv_val, values[i]->bv_len);
                attributes.emplace(Lower(name, std::strlen(name)), Lower(values[i]->bv_val, length));
            }
            catch (const std::exception& e)
            {
                LogFormat(log, LogLevel::Error, "exception while inserting ldap attribute into multimap: {0}",
                    String(e.what()));
            }
        }
        ldap_value_free_len(values);
        ldap_memfree(name);
    }
    if (state != nullptr)
    {
        ber_free(state, 0);
    }
}

std::list<String> LdapDN::GetAttributeValuesByName(const String& name) const
{
    std::list<String> values;
    const auto [first, last] = attributes.equal_range(name);
    for (auto it = first; it != last; ++it)
    {
        values.push_back(it->second);
    }
    return values;
}

void LdapDN::LogResults() const
{
    LogFormat(log, LogLevel::Debug, "dn: {0}", dn);
    for (const auto& [name, value] : attributes)
    {
        LogFormat(log, LogLevel::Debug, "{0}: {1}", name, value);
    }
}

void LdapSearchResult::ParseLdapMessage(LDAPMessage* message, LDAP* connection)
{
    if (ldap_count_entries(connection, message) < 1)
    {
        return;
    }
    for (LDAPMessage* entry = ldap_first_message(connection, message); entry != nullptr;
         entry = ldap_next_entry(connection, entry))
    {
        char* dn = ldap_get_dn(connection, entry);
        if (dn == nullptr)
        {
            continue;
        }
        LdapDN parsed{String(dn)};
        ldap_memfree(dn);
        parsed.ParseAttributes(entry, connection);
        entries.push_back(std::move(parsed));
    }
}

void LdapSearchResult::LogResults() const
{
    for (const LdapDN& entry : entries)
    {
        entry.LogResults();
    }
}

} // namespace Kiv::System::Um::Internal::Ldap
