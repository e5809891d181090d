#include "Kiv/System/Um/Internal/Settings/UmSettings.hpp"

#include "Kiv/System/Commons/XmlException.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

namespace Kiv::System::Um::Internal::Settings
{

using System::Commons::Xml::XmlReader;
using System::Commons::Xml::XmlSerializationContext;

void UmSettings::ReadXml(XmlReader& reader, XmlSerializationContext& context)
{
    bool sawConfigSettings = false;
    bool sawUmSettings = false;
    String name;
    while (reader.TryReadStartElement(name, true))
    {
        if (name == "ConfigSettings")
        {
            configurationSettings.ReadXml(reader, context);
            sawConfigSettings = true;
        }
        else if (name == "UmSettings")
        {
            ReadUmSettings(reader, context);
            sawUmSettings = true;
        }
        else
        {
            context.InvalidXmlElementOccurs(reader, name.CStr());
            reader.SkipElementContent();
        }
        reader.ReadEndElement();
    }
    if (!sawConfigSettings || !sawUmSettings)
    {
        throw System::Commons::XmlException(System::Commons::XmlException::fileLineMessage,
            String::Format("Missing XML element '{0}'", sawConfigSettings ? "UmSettings" : "ConfigSettings"),
            reader.GetFileName(), reader.GetLineNumber());
    }
}

void UmSettings::ReadUmSettings(XmlReader& reader, XmlSerializationContext& context)
{
    userConfigurationFile = context.ResolvePath(reader.GetAttributeValue<String>("userConfigurationFile").CStr());
    const auto readPath = [&](const char* attribute, String& field) {
        String value;
        if (reader.TryGetAttributeValue(attribute, value))
        {
            field = context.ResolvePath(value.CStr());
        }
    };
    readPath("systemUseNotificationFile", systemUseNotificationFile);
    readPath("ldapConfigurationFile", ldapConfigurationFile);
    readPath("policyConfigurationFile", policyConfigurationFile);
    readPath("tempDirectory", tempDirectory);
    readPath("modulesConfigurationFile", modulesConfigurationFile);
    reader.TryGetAttributeValue("passwordHashRounds", passwordHashRounds);
    ReadAuthenticationIsDeactivatable(reader, context);
}

void UmSettings::ReadAuthenticationIsDeactivatable(XmlReader& reader, XmlSerializationContext& context)
{
    if (reader.IsEmptyElement())
    {
        return;
    }
    String name;
    while (reader.TryReadStartElement(name, true))
    {
        if (name == "UserAuthentication")
        {
            authenticationIsDeactivatable = reader.GetAttributeValue<bool>("isDeactivatable");
        }
        else
        {
            context.InvalidXmlElementOccurs(reader, name.CStr());
            reader.SkipElementContent();
        }
        reader.ReadEndElement();
    }
}

} // namespace Kiv::System::Um::Internal::Settings
