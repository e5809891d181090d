#include "Kiv/System/Um/Internal/Config/PolicyConfig/RolerulesetList.hpp"

#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"
#include "Kiv/System/Um/Internal/UmSecurityNotifications.hpp"

namespace Kiv::System::Um::Internal::Config::PolicyConfig
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;

RolerulesetList::RolerulesetList()
{
    rulesets.push_back(Roleruleset::CreateAdminRuleset());
    rulesets.push_back(Roleruleset::CreateDefaultRuleset());
}

bool RolerulesetList::ContainsDefaultRulesets() const
{
    return GetRolerulesetByName(Roleruleset::defaultRulesetName) && GetRolerulesetByName(Roleruleset::adminRulesetName);
}

std::shared_ptr<Roleruleset> RolerulesetList::GetRolerulesetByName(const String& name) const
{
    if (name.empty())
    {
        return nullptr;
    }
    for (const Roleruleset& ruleset : rulesets)
    {
        if (ruleset.GetRulesetName() == name)
        {
            return std::make_shared<Roleruleset>(ruleset);
        }
    }
    return nullptr;
}

void RolerulesetList::RemoveAll(const String& name)
{
    rulesets.remove_if([&](const Roleruleset& ruleset) { return ruleset.GetRulesetName() == name; });
}

bool RolerulesetList::AppendRoleruleset(const Roleruleset& ruleset)
{
    const String& name = ruleset.GetRulesetName();
    if (name != Roleruleset::adminRulesetName && name != Roleruleset::defaultRulesetName)
    {
        LogFormat(log, LogLevel::Debug, "ruleset {0} not recognized and skipped.", name);
        Kiv::Singleton<UmSecurityNotifications>::GetInstance().SendRolerulesetConfigurationFileInvalidNotification();
        return false;
    }
    const Roleruleset copy = ruleset;
    RemoveAll(name);
    rulesets.push_back(copy);
    return true;
}

bool RolerulesetList::ReplaceRuleset(const Roleruleset& ruleset)
{
    if (!GetRolerulesetByName(ruleset.GetRulesetName()))
    {
        return false;
    }
    const Roleruleset copy = ruleset;
    RemoveAll(copy.GetRulesetName());
    rulesets.push_back(copy);
    return true;
}

void RolerulesetList::SetBlocklistForAllRulesets(const std::vector<String>& blocklist)
{
    for (const Roleruleset& ruleset : rulesets)
    {
        ruleset.GetPasswordPolicy()->SetBlockList(blocklist);
    }
}

void RolerulesetList::ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context)
{
    // At least one; any number is read.
    ReadMaxElements(*this, {{"Roleruleset", 1, &RolerulesetList::ReadRoleruleset}}, MaxElements, reader, context);
    if (!ContainsDefaultRulesets())
    {
        AppendRoleruleset(Roleruleset::CreateDefaultRuleset());
        AppendRoleruleset(Roleruleset::CreateAdminRuleset());
    }
}

void RolerulesetList::ReadRoleruleset(
    System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context)
{
    Roleruleset ruleset;
    ruleset.ReadXml(reader, context);
    AppendRoleruleset(ruleset);
}

void RolerulesetList::WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context)
{
    writer.WriteStartElement("Rulesets");
    for (Roleruleset& ruleset : rulesets)
    {
        ruleset.WriteXml(writer, context);
    }
    writer.WriteEndElement();
}

} // namespace Kiv::System::Um::Internal::Config::PolicyConfig
