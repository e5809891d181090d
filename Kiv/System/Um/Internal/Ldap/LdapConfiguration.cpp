#include "Kiv/System/Um/Internal/Ldap/LdapConfiguration.hpp"

#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/Security/Internal/KeyFileWriter.hpp"
#include "Kiv/System/Commons/Xml/MultiXmlConfigDocument.hpp"
#include "Kiv/System/Commons/Xml/XmlBuffer.hpp"
#include "Kiv/System/Commons/Xml/XmlConfigDocument.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"
#include "Kiv/System/Commons/XmlException.hpp"

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>

namespace Kiv::System::Um::Internal::Ldap
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;
using System::Commons::Xml::XmlReader;
using System::Commons::Xml::XmlSerializationContext;
using System::Commons::Xml::XmlWriter;

namespace
{
constexpr const char* RootName = "LdapConfigurationDocument";
}

void LdapConfiguration::ReadXml(XmlReader& reader, XmlSerializationContext& context)
{
    if (!reader.IsEmptyElement())
    {
        String name;
        for (std::int64_t count = 0; count < INT_MAX && reader.TryReadStartElement(name, true); ++count)
        {
            if (name == "Includes")
            {
                context.ReadIncludesElement(reader);
            }
            else if (name == "LdapServer")
            {
                ReadServerConfig(reader, context);
            }
            else
            {
                context.InvalidXmlElementOccurs(reader, name.CStr());
                reader.SkipElementContent();
            }
            reader.ReadEndElement();
        }
    }
    servers.sort();
}

void LdapConfiguration::ReadServerConfig(XmlReader& reader, XmlSerializationContext& context)
{
    LdapServerConfiguration server;
    server.ReadXml(reader, context);
    servers.push_back(server);
}

void LdapConfiguration::WriteXml(XmlWriter& writer, XmlSerializationContext& context)
{
    for (LdapServerConfiguration& server : servers)
    {
        server.WriteXml(writer, context);
    }
}

bool LdapConfiguration::SetServerConfig(const Servers& list, bool overwrite)
{
    return overwrite ? OverwriteServerConfig(list) : MergeServerConfig(list);
}

bool LdapConfiguration::OverwriteServerConfig(const Servers& list)
{
    servers = list;
    return true;
}

bool LdapConfiguration::MergeServerConfig(const Servers& list)
{
    Servers working = list;
    for (LdapServerConfiguration& incoming : working)
    {
        for (LdapServerConfiguration& stored : servers)
        {
            if (stored.GetUuid() == incoming.GetUuid())
            {
                stored.Merge(incoming);
                incoming = stored;
                break;
            }
        }
    }
    servers = std::move(working);
    return true;
}

void LdapConfiguration::ClearPasswords()
{
    for (LdapServerConfiguration& server : servers)
    {
        server.SetBindPassword("");
    }
}

bool LdapConfiguration::GetNewUuidGenerated() const
{
    for (const LdapServerConfiguration& server : servers)
    {
        if (server.GetNewUuidGenerated())
        {
            return true;
        }
    }
    return false;
}

bool LdapConfiguration::SaveConfigs(const String& path)
{
    try
    {
        // The document is made in memory and written by the secrets writer:
        // 0600 from the first byte, then renamed over the file.
        System::Commons::Xml::XmlConfigDocument document(RootName, *this);
        System::Commons::Xml::XmlBuffer buffer;
        {
            XmlWriter writer(buffer, true, "UTF-8");
            XmlSerializationContext context(document, Kiv::BasicVersion(1, 0, 0, 0));
            writer.WriteStartDocument();
            writer.WriteStartElement(RootName);
            context.WriteDocumentContext(writer);
            WriteXml(writer, context);
            writer.WriteEndElement();
            writer.WriteEndDocument();
        }
        const String text = buffer.GetContents();
        System::Commons::Security::Internal::KeyFileWriter::Write(
            path, std::vector<std::uint8_t>(text.GetStdString().begin(), text.GetStdString().end()));
        return true;
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Error, "Failed to save LDAP configs. Error message: {0}", e.GetMessage());
        return false;
    }
}

String LdapConfiguration::SaveExport(const String& folder) const
{
    if (::mkdir(folder.CStr(), 0700) != 0 && errno != EEXIST)
    {
        LogFormat(log, LogLevel::Error, "Failed to save LDAP configs. Error message: {0}", String(std::strerror(errno)));
        return String();
    }
    LdapConfiguration copy(*this);
    copy.ClearPasswords();
    const String path = folder + "/" + ExportFileName;
    return copy.SaveConfigs(path) ? path : String();
}

bool LdapConfiguration::TryLoadFromFile(const String& path)
{
    if (path.empty())
    {
        LogFormat(log, LogLevel::Warning, "Filename while loading LdapConfiguration is empty");
        return false;
    }
    try
    {
        System::Commons::Xml::MultiXmlConfigDocument document(RootName, *this);
        if (!document.TryLoad(path))
        {
            return false;
        }
    }
    catch (const System::Commons::InvalidConfigException&)
    {
        LogFormat(log, LogLevel::Error, "An exception has occurred while loading LDAP config file");
        return false;
    }
    if (GetNewUuidGenerated())
    {
        SaveConfigs(path);
    }
    return true;
}

bool LdapConfiguration::operator==(const LdapConfiguration& other) const
{
    const Servers theirs = other.GetServerConfig();
    if (servers.size() != theirs.size())
    {
        return false;
    }
    auto mine = servers.begin();
    for (const LdapServerConfiguration& entry : theirs)
    {
        if (!(*mine++ == entry))
        {
            return false;
        }
    }
    return true;
}

} // namespace Kiv::System::Um::Internal::Ldap
