#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

#include <chrono>
#include <cstdint>
#include <list>
#include <map>

namespace Kiv::System::Um::Internal::Ldap
{

// The settings of one LDAP directory server, stored as one "LdapServer"
// element. A value type: copied whole, compared for change detection,
// ordered by its order field, merged from an edited copy.
//
// An empty bind password in an edited copy means "unchanged" — but only
// towards the same host: a copy that moves the entry to another host never
// takes over the stored password, so it is not sent to a server nobody
// entered it for.
class LdapServerConfiguration : public System::Commons::Xml::IXmlSerializable,
                                private System::Commons::Diagnostics::Logging::Loggable<LdapServerConfiguration>
{
public:
    using GroupAttributes = std::list<String>;
    using GroupMappings = std::map<String, String>;

    static const String DefaultHostname;
    static constexpr std::int32_t DefaultOrder = 0;
    static constexpr std::uint16_t DefaultPort = 0;
    static constexpr std::chrono::seconds DefaultTimeout{10};
    static constexpr bool DefaultTlsEnabled = true;
    static constexpr bool DefaultUseStartTls = true;
    static const String DefaultTrustStoreName;
    static const String DefaultCipherList;
    static const String DefaultBaseDN;
    static const String DefaultSearchFilter;
    static const String DefaultBindDN;
    static const String DefaultBindPassword;
    static const String DefaultComment;

    LdapServerConfiguration() = default;
    LdapServerConfiguration(const LdapServerConfiguration&) = default;
    LdapServerConfiguration& operator=(const LdapServerConfiguration&) = default;
    ~LdapServerConfiguration() override = default;

    const String& GetHostname() const noexcept { return hostname; }
    void SetHostname(const String& value) { hostname = value; }
    std::int32_t GetOrder() const noexcept { return order; }
    void SetOrder(std::int32_t value) noexcept { order = value; }
    std::uint16_t GetPort() const noexcept { return port; }
    void SetPort(std::uint16_t value) noexcept { port = value; }
    std::chrono::seconds GetTimeout() const noexcept { return timeout; }
    void SetTimeout(std::chrono::seconds value) noexcept { timeout = value; }
    bool IsTlsEnabled() const noexcept { return tlsEnabled; }
    void SetTlsEnabled(bool value) noexcept { tlsEnabled = value; }
    bool IsStartTlsUsed() const noexcept { return useStartTls; }
    void SetUseStartTls(bool value) noexcept { useStartTls = value; }
    const String& GetTrustStoreName() const noexcept { return trustStore; }
    void SetTrustStoreName(const String& value) { trustStore = value; }
    const String& GetCipherList() const noexcept { return cipherList; }
    void SetCipherList(const String& value) { cipherList = value; }
    const String& GetBaseDN() const noexcept { return baseDN; }
    void SetBaseDN(const String& value) { baseDN = value; }
    const String& GetSearchFilter() const noexcept { return searchFilter; }
    void SetSearchFilter(const String& value) { searchFilter = value; }
    const String& GetBindDN() const noexcept { return bindDN; }
    void SetBindDN(const String& value) { bindDN = value; }
    const String& GetBindPassword() const noexcept { return bindPassword; }
    void SetBindPassword(const String& value) { bindPassword = value; }
    const GroupAttributes& GetGroupAttributes() const noexcept { return groupAttributes; }
    void SetGroupAttributes(const GroupAttributes& value) { groupAttributes = value; }
    void AddGroupAttribute(const String& name) { groupAttributes.push_back(name); }
    const GroupMappings& GetGroupMappings() const noexcept { return groupMappings; }
    void SetGroupMappings(const GroupMappings& value) { groupMappings = value; }
    const String& GetComment() const noexcept { return comment; }
    void SetComment(const String& value) { comment = value; }
    const String& GetUuid() const noexcept { return uuid; }
    void SetUuid(const String& value) { uuid = value; }
    bool GetNewUuidGenerated() const noexcept { return newUuidGenerated; }

    void ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context) override;

    bool operator<(const LdapServerConfiguration& other) const noexcept { return order < other.order; }
    bool operator==(const LdapServerConfiguration& other) const;
    bool Merge(const LdapServerConfiguration& other);
    String GenerateConfigUuid();
    static String GetTimeoutString(std::chrono::seconds timeout);

    void ReadLdapSecurityOptions(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context);
    void ReadLdapSearchOptions(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context);
    void ReadLdapLoginOptions(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context);
    void ReadGroupAttributes(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context);
    void ReadGroupAttribute(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context);
    void ReadGroupMappings(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context);
    void ReadGroupMapping(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context);
    void ReadInternalValues(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context);
    void WriteLdapSecurityOptions(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context);
    void WriteLdapSearchOptions(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context);
    void WriteLdapLoginOptions(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context);
    void WriteGroupAttributes(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context);
    void WriteGroupMappings(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context);
    void WriteInternalValues(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context);

private:
    String hostname{DefaultHostname};
    std::int32_t order = DefaultOrder;
    std::uint16_t port = DefaultPort;
    std::chrono::seconds timeout{DefaultTimeout};
    bool tlsEnabled = DefaultTlsEnabled;
    bool useStartTls = DefaultUseStartTls;
    String trustStore{DefaultTrustStoreName};
    String cipherList{DefaultCipherList};
    String baseDN{DefaultBaseDN};
    String searchFilter{DefaultSearchFilter};
    String bindDN{DefaultBindDN};
    String bindPassword{DefaultBindPassword};
    GroupAttributes groupAttributes;
    GroupMappings groupMappings;
    String comment{DefaultComment};
    String uuid;
    bool newUuidGenerated = false;
};

} // namespace Kiv::System::Um::Internal::Ldap
