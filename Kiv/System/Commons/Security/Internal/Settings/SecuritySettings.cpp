#include "Kiv/System/Commons/Security/Internal/Settings/SecuritySettings.hpp"

#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/NotImplementedException.hpp"
#include "Kiv/System/Commons/Xml/MultiXmlConfigDocument.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

namespace Kiv::System::Commons::Security::Internal::Settings
{

SecuritySettings SecuritySettings::LoadFromFile(const String& path)
{
    SecuritySettings settings;
    if (path.empty())
    {
        return settings;
    }
    Xml::MultiXmlConfigDocument document(DocumentElementName, settings);
    document.Load(path);
    return settings;
}

void SecuritySettings::ReadXml(Xml::XmlReader& reader, Xml::XmlSerializationContext& context)
{
    ReadMaxElements(
        *this, {{"SecuritySettings", 1, &SecuritySettings::ReadSecuritySettings}}, MaxElements, reader, context);
}

void SecuritySettings::WriteXml(Xml::XmlWriter&, Xml::XmlSerializationContext&)
{
    throw NotImplementedException(NotImplementedException::defaultMessage, "WriteXml");
}

void SecuritySettings::ReadSecuritySettings(Xml::XmlReader& reader, Xml::XmlSerializationContext& context)
{
    ReadMaxElements(*this,
        {
            {"IdentityStore", 0, &SecuritySettings::ReadIdentityStoreSettings},
            {"TrustStore", 0, &SecuritySettings::ReadTrustStoreSettings},
            {"TpmSettings", 1, &SecuritySettings::ReadTpmSettings},
        },
        MaxElements, reader, context);
}

void SecuritySettings::ReadIdentityStoreSettings(Xml::XmlReader& reader, Xml::XmlSerializationContext& context)
{
    ReadStoreSettings(reader, context, this->identityStorePaths, this->identityStoreEditPath);
}

void SecuritySettings::ReadTrustStoreSettings(Xml::XmlReader& reader, Xml::XmlSerializationContext& context)
{
    ReadStoreSettings(reader, context, this->trustStorePaths, this->trustStoreEditPath);
}

void SecuritySettings::ReadStoreSettings(
    Xml::XmlReader& reader, Xml::XmlSerializationContext& context, std::vector<String>& paths, String& editPath)
{
    String value;
    if (reader.TryGetAttributeValue("path", value))
    {
        paths.push_back(context.ResolvePath(value.CStr()));
    }
    if (reader.TryGetAttributeValue("editPath", value))
    {
        editPath = context.ResolvePath(value.CStr());
    }
    ReportChildren(reader, context);
}

void SecuritySettings::ReadTpmSettings(Xml::XmlReader& reader, Xml::XmlSerializationContext& context)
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
            this->ReadTpmSetting(reader, context);
            settingRead = true;
        }
        else
        {
            context.InvalidXmlElementOccurs(reader, name.CStr());
            reader.SkipElementContent();
        }
        reader.ReadEndElement();
    }
}

void SecuritySettings::ReadTpmSetting(Xml::XmlReader& reader, Xml::XmlSerializationContext& context)
{
    this->tpmEngineName.clear();
    String value;
    if (reader.TryGetAttributeValue("engineName", value))
    {
        this->tpmEngineName = value;
    }
    ReportChildren(reader, context);
}

} // namespace Kiv::System::Commons::Security::Internal::Settings
