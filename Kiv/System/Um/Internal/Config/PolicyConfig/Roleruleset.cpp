#include "Kiv/System/Um/Internal/Config/PolicyConfig/Roleruleset.hpp"

#include "Kiv/System/Commons/InvalidFormatException.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"

namespace Kiv::System::Um::Internal::Config::PolicyConfig
{

const char* const Roleruleset::defaultRulesetName = "default";
const char* const Roleruleset::adminRulesetName = "admin";

Roleruleset::Roleruleset()
    : name(defaultRulesetName), passwordPolicy(std::make_shared<PasswordPolicy>()),
      expirationPolicy(std::make_shared<ExpirationPolicy>())
{
}

Roleruleset::Roleruleset(const Services::Internal::Roleruleset& parameter) : Roleruleset()
{
    const String rscName = parameter.RulesetName.ToString();
    if (rscName != adminRulesetName && rscName != defaultRulesetName)
    {
        throw System::Commons::InvalidFormatException("Invalid name for Roleruleset");
    }
    name = rscName;
    expirationPolicy =
        std::make_shared<ExpirationPolicy>(ExpirationPolicyParameter(parameter.ExpirationPolicy));
    passwordPolicy = std::make_shared<PasswordPolicy>(PasswordPolicyParameter(parameter.PasswordPolicy));
}

Roleruleset Roleruleset::CreateAdminRuleset()
{
    Roleruleset ruleset;
    ruleset.name = adminRulesetName;
    ruleset.SetPasswordPolicy(PasswordPolicy::CreateAdminPolicy());
    ruleset.SetExpirationPolicy(ExpirationPolicy::CreateAdminPolicy());
    return ruleset;
}

Services::Internal::Roleruleset Roleruleset::GetRscParameter() const
{
    Services::Internal::Roleruleset parameter;
    parameter.RulesetName = name;
    parameter.PasswordPolicy = passwordPolicy->GetParameterObject().GetRscParameter();
    parameter.ExpirationPolicy = expirationPolicy->GetParameterObject().GetRscParameter();
    return parameter;
}

void Roleruleset::ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context)
{
    ReadMaxElements(*this,
        {
            {"ExpirationPolicy", 1, &Roleruleset::ReadExpirationPolicy},
            {"Metadata", 1, &Roleruleset::ReadMetadata},
            {"PasswordPolicy", 1, &Roleruleset::ReadPasswordPolicy},
        },
        MaxElements, reader, context);
}

void Roleruleset::ReadExpirationPolicy(
    System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context)
{
    ExpirationPolicy policy;
    policy.ReadXml(reader, context);
    SetExpirationPolicy(policy);
}

void Roleruleset::ReadPasswordPolicy(
    System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context)
{
    PasswordPolicy policy;
    policy.ReadXml(reader, context);
    SetPasswordPolicy(policy);
}

void Roleruleset::ReadMetadata(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext&)
{
    name = reader.GetAttributeValue<String>("name");
}

void Roleruleset::WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context)
{
    writer.WriteStartElement("Roleruleset");
    writer.WriteStartElement("Metadata");
    writer.SetAttributeValue("name", name);
    writer.WriteEndElement();
    expirationPolicy->WriteXml(writer, context);
    passwordPolicy->WriteXml(writer, context);
    writer.WriteEndElement();
}

} // namespace Kiv::System::Um::Internal::Config::PolicyConfig
