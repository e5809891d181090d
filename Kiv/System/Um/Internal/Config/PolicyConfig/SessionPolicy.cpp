#include "Kiv/System/Um/Internal/Config/PolicyConfig/SessionPolicy.hpp"

#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"

namespace Kiv::System::Um::Internal::Config::PolicyConfig
{

SessionPolicyParameter SessionPolicyParameter::CreateDefaultSessionParameter()
{
    Rsc p;
    p.TimeoutInitalSeconds = 10;
    p.TimeoutIncrementSeconds = 30;
    p.TimeoutMaximumSeconds = 3600;
    p.MaxConcurrentSessions = 32;
    p.MaxSessionTimeMinutes = 20;
    p.IssueTimeoutToAdminUsers = true;
    return SessionPolicyParameter(p);
}

void SessionPolicyParameter::ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext&)
{
    Rsc read;
    read.TimeoutInitalSeconds = reader.GetAttributeValue<std::uint32_t>("timeoutInitial");
    read.TimeoutIncrementSeconds = reader.GetAttributeValue<std::uint32_t>("timeoutIncrement");
    read.TimeoutMaximumSeconds = reader.GetAttributeValue<std::uint32_t>("timeoutMaximum");
    read.MaxConcurrentSessions = reader.GetAttributeValue<std::uint32_t>("maxConcurrentSessions");
    read.MaxSessionTimeMinutes = reader.GetAttributeValue<std::uint32_t>("maxSessionTime");
    read.IssueTimeoutToAdminUsers = reader.GetAttributeValue<bool>("issueTimeoutToAdminUsers");
    value = read;
}

void SessionPolicyParameter::WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext&)
{
    writer.WriteStartElement("SessionPolicy");
    writer.SetAttributeValue("timeoutInitial", value.TimeoutInitalSeconds);
    writer.SetAttributeValue("timeoutIncrement", value.TimeoutIncrementSeconds);
    writer.SetAttributeValue("timeoutMaximum", value.TimeoutMaximumSeconds);
    writer.SetAttributeValue("maxConcurrentSessions", value.MaxConcurrentSessions);
    writer.SetAttributeValue("maxSessionTime", value.MaxSessionTimeMinutes);
    writer.SetAttributeValue("issueTimeoutToAdminUsers", value.IssueTimeoutToAdminUsers);
    writer.WriteEndElement();
}

void SessionPolicy::ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context)
{
    SessionPolicyParameter read = SessionPolicyParameter::CreateDefaultSessionParameter();
    read.ReadXml(reader, context);
    parameter = read;
}

void SessionPolicy::WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context)
{
    parameter.WriteXml(writer, context);
}

} // namespace Kiv::System::Um::Internal::Config::PolicyConfig
