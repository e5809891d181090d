#include "Kiv/System/Um/Internal/Ldap/LdapServerConfiguration.hpp"

#include "Kiv/System/Commons/Chrono/Duration.hpp"
#include "Kiv/System/Commons/Configuration/Uuid.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"

#include <algorithm>
#include <cctype>
#include <climits>

namespace Kiv::System::Um::Internal::Ldap
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;
using System::Commons::Xml::XmlReader;
using System::Commons::Xml::XmlSerializationContext;
using System::Commons::Xml::XmlWriter;

const String LdapServerConfiguration::DefaultHostname{""};
const String LdapServerConfiguration::DefaultTrustStoreName{"ldap"};
const String LdapServerConfiguration::DefaultCipherList{
    "NORMAL:-VERS-TLS1.0:-VERS-TLS1.1:-VERS-DTLS1.0:-SHA1:-SIGN-RSA-SHA1:-SIGN-ECDSA-SHA1:-RSA"};
const String LdapServerConfiguration::DefaultBaseDN{""};
const String LdapServerConfiguration::DefaultSearchFilter{""};
const String LdapServerConfiguration::DefaultBindDN{""};
const String LdapServerConfiguration::DefaultBindPassword{""};
const String LdapServerConfiguration::DefaultComment{""};

namespace
{

String ToLower(const String& text)
{
    std::string lower = text.GetStdString();
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return String(std::move(lower));
}

// Children of the current element, each handed to its reader; others are
// reported and skipped.
template <class Handler>
void ReadChildren(XmlReader& reader, XmlSerializationContext& context, Handler handle)
{
    if (reader.IsEmptyElement())
    {
        return;
    }
    String name;
    for (std::int64_t count = 0; count < INT_MAX && reader.TryReadStartElement(name, false); ++count)
    {
        if (!handle(name))
        {
            context.InvalidXmlElementOccurs(reader, name.CStr());
            reader.SkipElementContent();
        }
        reader.ReadEndElement();
    }
}

} // namespace

void LdapServerConfiguration::ReadXml(XmlReader& reader, XmlSerializationContext& context)
{
    hostname = reader.GetAttributeValue<String>("hostname");
    order = DefaultOrder;
    reader.TryGetAttributeValue<std::int32_t>("order", order);
    port = DefaultPort;
    reader.TryGetAttributeValue<std::uint16_t>("port", port);
    timeout = DefaultTimeout;
    System::Commons::Chrono::Duration duration;
    if (reader.TryGetAttributeValue<System::Commons::Chrono::Duration>("timeout", duration))
    {
        duration.GetDuration(timeout);
    }
    ReadChildren(reader, context, [&](const String& name) {
        if (name == "LdapSecurityOptions")
            ReadLdapSecurityOptions(reader, context);
        else if (name == "LdapSearchOptions")
            ReadLdapSearchOptions(reader, context);
        else if (name == "LdapLoginOptions")
            ReadLdapLoginOptions(reader, context);
        else if (name == "GroupAttributes")
            ReadGroupAttributes(reader, context);
        else if (name == "GroupMappings")
            ReadGroupMappings(reader, context);
        else if (name == "InternalValues")
            ReadInternalValues(reader, context);
        else
            return false;
        return true;
    });
    if (uuid.empty())
    {
        uuid = GenerateConfigUuid();
    }
}

void LdapServerConfiguration::ReadLdapSecurityOptions(XmlReader& reader, XmlSerializationContext&)
{
    tlsEnabled = DefaultTlsEnabled;
    reader.TryGetAttributeValue<bool>("tlsEnabled", tlsEnabled);
    trustStore = DefaultTrustStoreName;
    reader.TryGetAttributeValue<String>("trustStore", trustStore);
    useStartTls = DefaultUseStartTls;
    reader.TryGetAttributeValue<bool>("useStartTls", useStartTls);
    cipherList = DefaultCipherList;
    reader.TryGetAttributeValue<String>("cipherList", cipherList);
    reader.SkipElementContent();
}

void LdapServerConfiguration::ReadLdapSearchOptions(XmlReader& reader, XmlSerializationContext&)
{
    baseDN = DefaultBaseDN;
    reader.TryGetAttributeValue<String>("baseDN", baseDN);
    searchFilter = DefaultSearchFilter;
    reader.TryGetAttributeValue<String>("searchFilter", searchFilter);
    reader.SkipElementContent();
}

void LdapServerConfiguration::ReadLdapLoginOptions(XmlReader& reader, XmlSerializationContext&)
{
    bindDN = DefaultBindDN;
    reader.TryGetAttributeValue<String>("bindDN", bindDN);
    bindPassword = DefaultBindPassword;
    reader.TryGetAttributeValue<String>("bindPassword", bindPassword);
    reader.SkipElementContent();
}

void LdapServerConfiguration::ReadGroupAttributes(XmlReader& reader, XmlSerializationContext& context)
{
    ReadChildren(reader, context, [&](const String& name) {
        if (name != "GroupAttribute")
        {
            return false;
        }
        ReadGroupAttribute(reader, context);
        return true;
    });
}

void LdapServerConfiguration::ReadGroupAttribute(XmlReader& reader, XmlSerializationContext&)
{
    String name;
    if (reader.TryGetAttributeValue<String>("name", name))
    {
        groupAttributes.push_back(ToLower(name));
    }
    reader.SkipElementContent();
}

void LdapServerConfiguration::ReadGroupMappings(XmlReader& reader, XmlSerializationContext& context)
{
    ReadChildren(reader, context, [&](const String& name) {
        if (name != "GroupMapping")
        {
            return false;
        }
        ReadGroupMapping(reader, context);
        return true;
    });
}

void LdapServerConfiguration::ReadGroupMapping(XmlReader& reader, XmlSerializationContext&)
{
    const String group = ToLower(reader.GetAttributeValue<String>("ldapGroup"));
    const String role = reader.GetAttributeValue<String>("localRole");
    if (!groupMappings.emplace(group, role).second)
    {
        LogFormat(log, LogLevel::Info, "ignoring group mapping {0} <-> {1} since a mapping for {0} was already configured",
            group, role);
    }
    reader.SkipElementContent();
}

void LdapServerConfiguration::ReadInternalValues(XmlReader& reader, XmlSerializationContext&)
{
    comment = DefaultComment;
    reader.TryGetAttributeValue<String>("comment", comment);
    uuid.clear();
    reader.TryGetAttributeValue<String>("uuid", uuid);
    if (uuid.empty())
    {
        uuid = GenerateConfigUuid();
    }
    reader.SkipElementContent();
}

void LdapServerConfiguration::WriteXml(XmlWriter& writer, XmlSerializationContext& context)
{
    writer.WriteStartElement("LdapServer");
    writer.SetAttributeValue("hostname", hostname);
    if (port != 0)
    {
        writer.SetAttributeValue("port", String::Format("{0}", port));
    }
    writer.SetAttributeValue("order", String::Format("{0}", order));
    writer.SetAttributeValue("timeout", GetTimeoutString(timeout));
    WriteLdapSecurityOptions(writer, context);
    WriteLdapSearchOptions(writer, context);
    WriteLdapLoginOptions(writer, context);
    WriteGroupAttributes(writer, context);
    WriteGroupMappings(writer, context);
    WriteInternalValues(writer, context);
    writer.WriteEndElement();
}

void LdapServerConfiguration::WriteLdapSecurityOptions(XmlWriter& writer, XmlSerializationContext&)
{
    writer.WriteStartElement("LdapSecurityOptions");
    writer.SetAttributeValue("tlsEnabled", tlsEnabled ? "true" : "false");
    writer.SetAttributeValue("useStartTls", useStartTls ? "true" : "false");
    writer.SetAttributeValue("trustStore", trustStore);
    if (!cipherList.empty() && cipherList != DefaultCipherList)
    {
        writer.SetAttributeValue("cipherList", cipherList);
    }
    writer.WriteEndElement();
}

void LdapServerConfiguration::WriteLdapSearchOptions(XmlWriter& writer, XmlSerializationContext&)
{
    writer.WriteStartElement("LdapSearchOptions");
    writer.SetAttributeValue("baseDN", baseDN);
    writer.SetAttributeValue("searchFilter", searchFilter);
    writer.WriteEndElement();
}

void LdapServerConfiguration::WriteLdapLoginOptions(XmlWriter& writer, XmlSerializationContext&)
{
    writer.WriteStartElement("LdapLoginOptions");
    writer.SetAttributeValue("bindDN", bindDN);
    writer.SetAttributeValue("bindPassword", bindPassword);
    writer.WriteEndElement();
}

void LdapServerConfiguration::WriteGroupAttributes(XmlWriter& writer, XmlSerializationContext&)
{
    writer.WriteStartElement("GroupAttributes");
    for (const String& name : groupAttributes)
    {
        writer.WriteStartElement("GroupAttribute");
        writer.SetAttributeValue("name", name);
        writer.WriteEndElement();
    }
    writer.WriteEndElement();
}

void LdapServerConfiguration::WriteGroupMappings(XmlWriter& writer, XmlSerializationContext&)
{
    writer.WriteStartElement("GroupMappings");
    for (const auto& [group, role] : groupMappings)
    {
        writer.WriteStartElement("GroupMapping");
        writer.SetAttributeValue("ldapGroup", group);
        writer.SetAttributeValue("localRole", role);
        writer.WriteEndElement();
    }
    writer.WriteEndElement();
}

void LdapServerConfiguration::WriteInternalValues(XmlWriter& writer, XmlSerializationContext&)
{
    writer.WriteStartElement("InternalValues");
    writer.SetAttributeValue("comment", comment);
    writer.SetAttributeValue("uuid", uuid);
    writer.WriteEndElement();
}

bool LdapServerConfiguration::operator==(const LdapServerConfiguration& other) const
{
    if (hostname != other.hostname || order != other.order || port != other.port || timeout != other.timeout ||
        tlsEnabled != other.tlsEnabled || useStartTls != other.useStartTls || trustStore != other.trustStore ||
        cipherList != other.cipherList || baseDN != other.baseDN || searchFilter != other.searchFilter ||
        bindDN != other.bindDN)
    {
        return false;
    }
    if (uuid == other.uuid && !other.bindPassword.empty() && bindPassword != other.bindPassword)
    {
        return false;
    }
    return groupAttributes == other.groupAttributes && groupMappings == other.groupMappings;
}

bool LdapServerConfiguration::Merge(const LdapServerConfiguration& other)
{
    // The stored password belongs to the host it was entered for.
    const bool sameHost = hostname == other.hostname;
    hostname = other.hostname;
    port = other.port;
    timeout = other.timeout;
    order = other.order;
    tlsEnabled = other.tlsEnabled;
    useStartTls = other.useStartTls;
    trustStore = other.trustStore;
    cipherList = other.cipherList;
    baseDN = other.baseDN;
    searchFilter = other.searchFilter;
    bindDN = other.bindDN;
    if (!other.bindPassword.empty() || !sameHost)
    {
        bindPassword = other.bindPassword;
    }
    groupAttributes = other.groupAttributes;
    groupMappings = other.groupMappings;
    comment = other.comment;
    if (uuid.empty())
    {
        uuid = GenerateConfigUuid();
    }
    return true;
}

String LdapServerConfiguration::GenerateConfigUuid()
{
    newUuidGenerated = true;
    return System::Commons::Configuration::Uuid::CreateNew().ToString();
}

String LdapServerConfiguration::GetTimeoutString(std::chrono::seconds value)
{
    const std::int64_t s = value.count();
    if (s % 3600 == 0)
    {
        return String::Format("{0}h", s / 3600);
    }
    if (s % 60 == 0)
    {
        return String::Format("{0}m", s / 60);
    }
    return String::Format("{0}s", s);
}

} // namespace Kiv::System::Um::Internal::Ldap
