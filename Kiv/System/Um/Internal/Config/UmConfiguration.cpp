#include "Kiv/System/Um/Internal/Config/UmConfiguration.hpp"

#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Io/File.hpp"
#include "Kiv/System/Commons/Io/Path.hpp"
#include "Kiv/System/Commons/Xml/XmlConfigDocument.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"
#include "Kiv/System/Um/Internal/UmSecurityNotifications.hpp"

namespace Kiv::System::Um::Internal::Config
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;
using PolicyConfig::PolicyConfiguration;
using PolicyConfig::Roleruleset;

void UmConfiguration::CheckForRolePermissionMismatch() const
{
    for (const PermissionSet& set : permissionSets.GetPermissionSets())
    {
        if (!set.IsIdentifiedById() && !roleList.Contains(set.GetName()))
        {
            const String message = String::Format("A PermissionSet was defined for the unlisted role '{0}'", set.GetName());
            LogFormat(log, LogLevel::Warning, "{0}", message);
            Kiv::Singleton<UmSecurityNotifications>::GetInstance().SendConfigurationWarning(message);
        }
    }
}

void UmConfiguration::CheckAndFixInvalidPolicyConfig()
{
    const auto& rulesets = policyConfiguration.GetRulesets();
    if (rulesets.GetRolerulesetByName(Roleruleset::adminRulesetName) &&
        rulesets.GetRolerulesetByName(Roleruleset::defaultRulesetName) && policyConfiguration.GetSessionPolicy())
    {
        return;
    }
    LogFormat(log, LogLevel::Critical, "PolicyConfiguration couldn't be loaded properly - applying defaults");
    Kiv::Singleton<UmSecurityNotifications>::GetInstance().SendRolerulesetConfigurationFileInvalidNotification();
    policyConfiguration = PolicyConfiguration();
    policyConfiguration.SetBlocklistForRulesets();
}

void UmConfiguration::SetUserManagerRoleList(const RoleList& roles)
{
    roleList = roles;
    CheckForRolePermissionMismatch();
}

void UmConfiguration::ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context)
{
    String name;
    while (reader.TryReadStartElement(name, true))
    {
        if (name == "Includes")
        {
            context.ReadIncludesElement(reader);
        }
        else if (name == "RoleList")
        {
            roleList.ReadXml(reader, context);
        }
        else if (name == "PermissionDatabase")
        {
            permissionSets.ReadXml(reader, context);
        }
        else if (name == "PolicyConfiguration")
        {
            policyConfiguration.ReadXml(reader, context);
        }
        else
        {
            context.InvalidXmlElementOccurs(reader, name.CStr());
            reader.SkipElementContent();
        }
        reader.ReadEndElement();
    }
}

void UmConfiguration::WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context)
{
    roleList.WriteXml(writer, context);
    writer.WriteStartElement("PermissionDatabase");
    for (PermissionSet set : permissionSets.GetPermissionSets())
    {
        set.WriteXml(writer, context);
    }
    writer.WriteEndElement();
    policyConfiguration.WriteXml(writer, context);
}

UmConfigDocument::UmConfigDocument(const String& rootName, System::Commons::Xml::IXmlSerializable& content)
    : MultiXmlConfigDocument(rootName, content)
{
}

void UmConfigDocument::SetSettingsDir(const String& settingsPath)
{
    settingsDir = settingsPath.empty()
                      ? String()
                      : System::Commons::Io::Path::GetCanonicalPath(System::Commons::Io::Path::GetDirectoryName(settingsPath));
}

void UmConfigDocument::Load(const String& path, const String& settingsPath)
{
    SetSettingsDir(settingsPath);
    AddFile(path);
    ReadQueue();
}

void UmConfigDocument::Load(
    const System::Commons::Configuration::ConfigurationSettings& settings, const String& settingsPath)
{
    SetSettingsDir(settingsPath);
    const String& main = settings.GetPath();
    if (!main.empty() && System::Commons::Io::File::Exists(main))
    {
        AddFile(main);
    }
    for (const String& include : settings.GetIncludes())
    {
        ResolveWildcards(include);
    }
    ReadQueue();
}

void UmConfigDocument::ResolveWildcards(const String& pattern)
{
    System::Commons::Xml::XmlSerializationContext::ResolveWildcards(pattern, *this);
}

void UmConfigDocument::ReadQueue()
{
    // The base keeps every queued file in its queue (that is how it refuses
    // a file twice); what is read is tracked here.
    for (bool found = true; found;)
    {
        found = false;
        for (const String& file : GetPendingFiles())
        {
            if (done.insert(file).second)
            {
                const String path = file;
                LoadOne(path);
                found = true;
                break;
            }
        }
    }
}

void UmConfigDocument::LoadOne(const String& path)
{
    auto& notifications = Kiv::Singleton<UmSecurityNotifications>::GetInstance();
    const String folder =
        System::Commons::Io::Path::GetCanonicalPath(System::Commons::Io::Path::GetDirectoryName(path));
    const bool inside = folder.GetStdString().rfind(settingsDir.GetStdString(), 0) == 0;
    try
    {
        System::Commons::Xml::XmlConfigDocument perFile(*this, GetRoot());
        perFile.Load(path);
    }
    catch (const Kiv::Exception& e)
    {
        if (inside)
        {
            throw;
        }
        notifications.SendConfigurationWarning(e.GetMessage());
        LogFormat(log, LogLevel::Error, "Error while reading included UM config document: {0}. Excluding file {1}.",
            e.GetMessage(), path);
    }
}

} // namespace Kiv::System::Um::Internal::Config
