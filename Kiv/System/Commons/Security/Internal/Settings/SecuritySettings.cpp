#include "Kiv/System/Commons/Security/Internal/Settings/SecuritySettings.hpp"

#include "Kiv/System/Commons/Configuration/PlaceholderExpression.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/Io/Path.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/XmlException.hpp"

namespace Kiv::System::Commons::Security::Internal::Settings
{

namespace
{

[[noreturn]] void ThrowMissingElement(const Xml::XmlReader& reader, const char* name)
{
    throw XmlException(XmlException::fileLineMessage, String::Format("Missing XML element '{0}'", name),
                       reader.GetFileName(), reader.GetLineNumber());
}

} // namespace

SecuritySettings SecuritySettings::LoadFromFile(const String& path)
{
    SecuritySettings settings;
    if (path.empty())
    {
        return settings;
    }
    Xml::XmlReader reader = Xml::XmlReader::Create(path);
    settings.documentFolder = Io::Path::GetDirectoryName(Io::Path::GetFullPath(path));
    settings.ReadDocument(reader);
    settings.documentFolder.clear();
    return settings;
}

void SecuritySettings::ReadDocument(Xml::XmlReader& reader)
{
    reader.ReadStartElement(DocumentElementName);
    bool found = false;
    String name;
    while (reader.TryReadStartElement(name, true))
    {
        if (name == "SecuritySettings")
        {
            this->ReadSecuritySettings(reader);
            found = true;
        }
        else
        {
            reader.SkipElementContent();
        }
        reader.ReadEndElement();
    }
    if (!found)
    {
        ThrowMissingElement(reader, "SecuritySettings");
    }
    reader.ReadEndElement();
}

void SecuritySettings::ReadSecuritySettings(Xml::XmlReader& reader)
{
    bool tpmSettingsFound = false;
    String name;
    while (reader.TryReadStartElement(name, true))
    {
        if (name == "IdentityStore")
        {
            this->ReadStoreSettings(reader, this->identityStorePaths, this->identityStoreEditPath);
        }
        else if (name == "TrustStore")
        {
            this->ReadStoreSettings(reader, this->trustStorePaths, this->trustStoreEditPath);
        }
        else if (name == "TpmSettings")
        {
            this->ReadTpmSettings(reader);
            tpmSettingsFound = true;
        }
        else
        {
            reader.SkipElementContent();
        }
        reader.ReadEndElement();
    }
    if (!tpmSettingsFound)
    {
        ThrowMissingElement(reader, "TpmSettings");
    }
}

void SecuritySettings::ReadStoreSettings(Xml::XmlReader& reader, std::vector<String>& paths, String& editPath)
{
    String value;
    if (reader.TryGetAttributeValue("path", value))
    {
        paths.push_back(this->ResolvePath(value));
    }
    if (reader.TryGetAttributeValue("editPath", value))
    {
        editPath = this->ResolvePath(value);
    }
    reader.SkipElementContent();
}

void SecuritySettings::ReadTpmSettings(Xml::XmlReader& reader)
{
    bool settingRead = false;
    String name;
    while (reader.TryReadStartElement(name, true))
    {
        if (name == "TpmSetting")
        {
            if (settingRead)
            {
                throw InvalidConfigException(InvalidConfigException::defaultMessage,
                                             String::Format("More than one XML element: '{0}' found", "TpmSetting"));
            }
            this->ReadTpmSetting(reader);
            settingRead = true;
        }
        else
        {
            reader.SkipElementContent();
        }
        reader.ReadEndElement();
    }
}

void SecuritySettings::ReadTpmSetting(Xml::XmlReader& reader)
{
    this->tpmEngineName.clear();
    String value;
    if (reader.TryGetAttributeValue("engineName", value))
    {
        this->tpmEngineName = value;
    }
    reader.SkipElementContent();
}

String SecuritySettings::ResolvePath(const String& value) const
{
    const String resolved = Configuration::PlaceholderExpression().Resolve(value);
    if (value.empty() || value.front() == '$' || !Io::Path::IsRelative(resolved))
    {
        return resolved;
    }
    return Io::Path::Combine(this->documentFolder, resolved);
}

} // namespace Kiv::System::Commons::Security::Internal::Settings
