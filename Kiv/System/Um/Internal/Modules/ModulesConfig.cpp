#include "Kiv/System/Um/Internal/Modules/ModulesConfig.hpp"

#include "Kiv/Exception.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"
#include "Kiv/System/Um/Internal/UmSecurityNotifications.hpp"

namespace Kiv::System::Um::Internal::Modules
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;

const char* const ModuleConfig::TagName = "ModuleConfig";

void ModuleConfig::ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context)
{
    if (reader.GetElementLocalName() != TagName)
    {
        return;
    }
    LibraryPath = context.ResolvePath(reader.GetAttributeValue<String>("LibraryPath").CStr());
    ModuleName = reader.GetAttributeValue<String>("ModuleName");
    ConfigPath = context.ResolvePath(reader.GetAttributeValue<String>("ConfigPath").CStr());
}

void ModulesConfig::ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context)
{
    if (reader.IsEmptyElement())
    {
        return;
    }
    String name;
    while (reader.TryReadStartElement(name, false))
    {
        if (name == System::Commons::Xml::XmlSerializationContext::IncludesXmlName)
        {
            context.ReadIncludesElement(reader);
        }
        else if (name == ModuleConfig::TagName)
        {
            auto entry = std::make_shared<ModuleConfig>();
            entry->ReadXml(reader, context);
            entries.push_back(entry);
            reader.SkipElementContent();
        }
        else
        {
            context.InvalidXmlElementOccurs(reader, name.CStr());
            reader.SkipElementContent();
        }
        reader.ReadEndElement();
    }
}

std::shared_ptr<ModulesConfig> ModulesConfig::LoadDoc(const String& path)
{
    ModulesConfigDocument document;
    if (!path.empty())
    {
        auto& notifications = Kiv::Singleton<UmSecurityNotifications>::GetInstance();
        try
        {
            document.Load(path);
        }
        catch (const Kiv::Exception& e)
        {
            notifications.SendModuleConfigInvalidNotification(e.GetMessage());
            LogFormat(log, LogLevel::Error, "Error while reading UM ModulesConfig: {0}", e.GetMessage());
        }
    }
    auto result = std::make_shared<ModulesConfig>();
    result->entries = document.GetRoot().entries;
    return result;
}

} // namespace Kiv::System::Um::Internal::Modules
