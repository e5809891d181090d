#include "Kiv/System/Um/Internal/Config/PolicyConfig/PolicyConfiguration.hpp"

#include "Kiv/System/Commons/XmlException.hpp"
#include "Kiv/System/Commons/Xml/MultiXmlConfigDocument.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"

namespace Kiv::System::Um::Internal::Config::PolicyConfig
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;
using System::Commons::Xml::XmlReader;
using System::Commons::Xml::XmlSerializationContext;

std::shared_ptr<Roleruleset> PolicyConfiguration::GetDefaultRuleset() const
{
    return rulesets.GetRolerulesetByName(Roleruleset::defaultRulesetName);
}

std::shared_ptr<Roleruleset> PolicyConfiguration::GetAdminRuleset() const
{
    return rulesets.GetRolerulesetByName(Roleruleset::adminRulesetName);
}

std::shared_ptr<Roleruleset> PolicyConfiguration::GetRoleruleset(const ConfigUser& user) const
{
    return user.HasAdminRulesetAssigned() ? GetAdminRuleset() : GetDefaultRuleset();
}

bool PolicyConfiguration::ReplaceSessionPolicy(const SessionPolicy& policy)
{
    sessionPolicy = SessionPolicy(policy.GetParameterObject());
    return true;
}

bool PolicyConfiguration::ReplaceBlocklist(const std::vector<String>& newBlocklist)
{
    blocklist = newBlocklist;
    return true;
}

bool PolicyConfiguration::TrySaveToFile(const String& path)
{
    try
    {
        System::Commons::Xml::MultiXmlConfigDocument document("UmConfigurationDocument", *this);
        document.Save(path, true);
        return true;
    }
    catch (const System::Commons::XmlException& e)
    {
        LogFormat(log, LogLevel::Error, "Failed to save the policyconfiguration. Error message: {0}", e.GetMessage());
        return false;
    }
}

void PolicyConfiguration::ReadXml(XmlReader& reader, XmlSerializationContext& context)
{
    if (reader.IsEmptyElement())
    {
        return;
    }
    const RolerulesetList savedRulesets = rulesets;
    const std::vector<String> savedBlocklist = blocklist;
    const SessionPolicy savedSessionPolicy = sessionPolicy;

    bool sawRulesets = false;
    bool sawBlocklist = false;
    bool sawSessionPolicy = false;
    String name;
    while (reader.TryReadStartElement(name, true))
    {
        if (name == "Rulesets")
        {
            ReadRolerulesets(reader, context);
            sawRulesets = true;
        }
        else if (name == "PasswordBlockList")
        {
            ReadBlocklist(reader, context);
            sawBlocklist = true;
        }
        else if (name == "SessionPolicy")
        {
            ReadSessionPolicy(reader, context);
            sawSessionPolicy = true;
        }
        else
        {
            context.InvalidXmlElementOccurs(reader, name.CStr());
            reader.SkipElementContent();
        }
        reader.ReadEndElement();
    }
    if (sawRulesets && sawBlocklist && sawSessionPolicy)
    {
        loaded = true;
    }
    else if (!loaded)
    {
        throw System::Commons::XmlException(System::Commons::XmlException::fileLineMessage,
            String("Failed to parse the first Policyconfiguation file, stopping further parsing."),
            reader.GetFileName(), reader.GetLineNumber());
    }
    else
    {
        rulesets = savedRulesets;
        blocklist = savedBlocklist;
        sessionPolicy = savedSessionPolicy;
    }
    SetBlocklistForRulesets();
}

void PolicyConfiguration::ReadRolerulesets(XmlReader& reader, XmlSerializationContext& context)
{
    rulesets.Clear();
    RolerulesetList read;
    read.ReadXml(reader, context);
    for (const Roleruleset& ruleset : read.GetRulesets())
    {
        rulesets.Insert(ruleset);
    }
}

void PolicyConfiguration::ReadBlocklist(XmlReader& reader, XmlSerializationContext& context)
{
    if (reader.IsEmptyElement())
    {
        return;
    }
    blocklist.clear();
    String name;
    while (reader.TryReadStartElement(name, false))
    {
        if (name == "Entry")
        {
            const String value = reader.GetAttributeValue<String>("value");
            if (!value.empty())
            {
                blocklist.push_back(value);
            }
        }
        else
        {
            context.InvalidXmlElementOccurs(reader, name.CStr());
            reader.SkipElementContent();
        }
        reader.ReadEndElement();
    }
}

void PolicyConfiguration::ReadSessionPolicy(XmlReader& reader, XmlSerializationContext& context)
{
    SessionPolicy read = SessionPolicy::CreateDefaultSessionPolicy();
    read.ReadXml(reader, context);
    sessionPolicy = SessionPolicy(read.GetParameterObject());
}

void PolicyConfiguration::WriteBlocklist(System::Commons::Xml::XmlWriter& writer)
{
    writer.WriteStartElement("PasswordBlockList");
    if (blocklist.empty())
    {
        writer.WriteStartElement("Entry");
        writer.SetAttributeValue("value", String());
        writer.WriteEndElement();
    }
    for (const String& entry : blocklist)
    {
        writer.WriteStartElement("Entry");
        writer.SetAttributeValue("value", entry);
        writer.WriteEndElement();
    }
    writer.WriteEndElement();
}

void PolicyConfiguration::WriteXml(System::Commons::Xml::XmlWriter& writer, XmlSerializationContext& context)
{
    writer.WriteStartElement("PolicyConfiguration");
    rulesets.WriteXml(writer, context);
    WriteBlocklist(writer);
    sessionPolicy.WriteXml(writer, context);
    writer.WriteEndElement();
}

} // namespace Kiv::System::Um::Internal::Config::PolicyConfig
