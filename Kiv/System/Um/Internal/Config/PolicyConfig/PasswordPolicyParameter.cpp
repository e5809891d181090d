#include "Kiv/System/Um/Internal/Config/PolicyConfig/PasswordPolicyParameter.hpp"

#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/XmlException.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"

namespace Kiv::System::Um::Internal::Config::PolicyConfig
{

using System::Commons::Xml::XmlReader;
using System::Commons::Xml::XmlSerializationContext;
using System::Commons::Xml::XmlWriter;

const char* const PasswordPolicyParameter::DefaultSymbols = "{}()[]#,;.:^?!&|_'~@$%\\/=+-* ";

namespace
{

// The counts are 8-bit in the file and in the validators: a larger value
// could not be read back and would count as its low byte.
std::uint32_t ReadCount(const XmlReader& reader, const char* name)
{
    return reader.GetAttributeValue<std::uint8_t>(name);
}

std::uint32_t ReadCountRule(const XmlReader& reader)
{
    return reader.GetAttributeValue<bool>("enabled") ? ReadCount(reader, "minChars") : 0;
}

void WriteCountRule(XmlWriter& writer, const char* element, std::uint32_t count)
{
    writer.WriteStartElement(element);
    writer.SetAttributeValue("enabled", count != 0);
    writer.SetAttributeValue("minChars", count);
}

} // namespace

PasswordPolicyParameter::PasswordPolicyParameter(const Rsc& parameter) : value(parameter)
{
    if (!IsValidParameter(parameter))
    {
        throw System::Commons::ArgumentOutOfRangeException("given Parameter has invalid valueranges");
    }
}

bool PasswordPolicyParameter::IsValidParameter(const Rsc& p)
{
    const bool knownInterval = p.PasswordIntervalType == Interval::Days || p.PasswordIntervalType == Interval::Weeks ||
                               p.PasswordIntervalType == Interval::Years;
    for (const std::uint32_t count : {p.ReusedGenerations, p.AllowedPasswordChanges, p.PasswordIntervalCount,
             p.MinCharCount, p.MinASCIICount, p.MinMixedCharCount, p.MinNumberCount, p.MinSymbolCount,
             p.MinUnicodeCount})
    {
        if (count > MaxCount)
        {
            return false;
        }
    }
    return knownInterval;
}

PasswordPolicyParameter PasswordPolicyParameter::CreateDefaultPasswordParameter()
{
    Rsc p;
    p.AllowedASCIISymbols = DefaultSymbols;
    p.ReusedGenerations = DefaultChangeCount;
    p.AllowedPasswordChanges = DefaultChangeCount;
    p.PasswordIntervalType = Interval::Days;
    p.PasswordIntervalCount = DefaultIntervalCount;
    p.MinCharCount = 8;
    return PasswordPolicyParameter(p);
}

PasswordPolicyParameter PasswordPolicyParameter::CreateAdminPasswordParameter()
{
    Rsc p = CreateDefaultPasswordParameter().value;
    p.UsernameBlocked = true;
    p.MinCharCount = 10;
    return PasswordPolicyParameter(p);
}

PasswordPolicyParameter PasswordPolicyParameter::ReadFromXml(XmlReader& reader, XmlSerializationContext& context)
{
    PasswordPolicyParameter parameter = CreateDefaultPasswordParameter();
    parameter.ReadXml(reader, context);
    return parameter;
}

String PasswordPolicyParameter::IntervalTypeToString(Interval interval)
{
    switch (interval)
    {
    case Interval::Days: return "days";
    case Interval::Weeks: return "weeks";
    case Interval::Years: return "years";
    default: return "not implemented";
    }
}

PasswordPolicyParameter::Interval PasswordPolicyParameter::StringToIntervalType(const String& text)
{
    if (text == "days")
    {
        return Interval::Days;
    }
    if (text == "weeks")
    {
        return Interval::Weeks;
    }
    if (text == "years")
    {
        return Interval::Years;
    }
    throw System::Commons::XmlException("Parseerror in StringToIntervalType");
}

void PasswordPolicyParameter::ReadXml(XmlReader& reader, XmlSerializationContext& context)
{
    value = Rsc();
    // In byte order of the names: a missing element is reported as the first
    // of them in that order.
    ReadMaxElements(*this,
        {
            {"ASCIIRule", 1, &PasswordPolicyParameter::ReadAsciiRule},
            {"BlockReusedPasswords", 1, &PasswordPolicyParameter::ReadBlockReusedPasswords},
            {"BlockUsernameInPassword", 1, &PasswordPolicyParameter::ReadBlockUsername},
            {"ChangeInterval", 1, &PasswordPolicyParameter::ReadChangeInterval},
            {"MinimumLength", 1, &PasswordPolicyParameter::ReadMinimumLength},
            {"MixedCaseRule", 1, &PasswordPolicyParameter::ReadMixedCaseRule},
            {"NumbersRule", 1, &PasswordPolicyParameter::ReadNumbersRule},
            {"SymbolRule", 1, &PasswordPolicyParameter::ReadSymbolRule},
            {"UnicodeRule", 1, &PasswordPolicyParameter::ReadUnicodeRule},
            {"UsePasswordBlocklist", 1, &PasswordPolicyParameter::ReadUseBlocklist},
        },
        MaxElements, reader, context);
}

void PasswordPolicyParameter::ReadBlockReusedPasswords(XmlReader& reader, XmlSerializationContext&)
{
    value.ReusedPasswordsBlocked = reader.GetAttributeValue<bool>("enabled");
    value.ReusedGenerations = value.ReusedPasswordsBlocked ? ReadCount(reader, "generationCount") : 0;
}

void PasswordPolicyParameter::ReadBlockUsername(XmlReader& reader, XmlSerializationContext&)
{
    value.UsernameBlocked = reader.GetAttributeValue<bool>("enabled");
}

void PasswordPolicyParameter::ReadUseBlocklist(XmlReader& reader, XmlSerializationContext&)
{
    value.CheckBlockList = reader.GetAttributeValue<bool>("enabled");
}

void PasswordPolicyParameter::ReadChangeInterval(XmlReader& reader, XmlSerializationContext&)
{
    value.PasswordChangeableInInterval = reader.GetAttributeValue<bool>("enabled");
    value.PasswordIntervalType = StringToIntervalType(reader.GetAttributeValue<String>("type"));
    value.PasswordIntervalCount = ReadCount(reader, "intervalCount");
    value.AllowedPasswordChanges = ReadCount(reader, "allowedChanges");
}

void PasswordPolicyParameter::ReadMinimumLength(XmlReader& reader, XmlSerializationContext&)
{
    value.MinCharCount = ReadCountRule(reader);
}

void PasswordPolicyParameter::ReadAsciiRule(XmlReader& reader, XmlSerializationContext&)
{
    value.MinASCIICount = ReadCountRule(reader);
}

void PasswordPolicyParameter::ReadMixedCaseRule(XmlReader& reader, XmlSerializationContext&)
{
    value.MinMixedCharCount = ReadCountRule(reader);
}

void PasswordPolicyParameter::ReadNumbersRule(XmlReader& reader, XmlSerializationContext&)
{
    value.MinNumberCount = ReadCountRule(reader);
}

void PasswordPolicyParameter::ReadSymbolRule(XmlReader& reader, XmlSerializationContext&)
{
    value.MinSymbolCount = ReadCountRule(reader);
    value.AllowedASCIISymbols = reader.GetAttributeValue<String>("allowedSymbols");
}

void PasswordPolicyParameter::ReadUnicodeRule(XmlReader& reader, XmlSerializationContext&)
{
    value.MinUnicodeCount = ReadCountRule(reader);
}

void PasswordPolicyParameter::WriteXml(XmlWriter& writer, XmlSerializationContext&)
{
    writer.WriteStartElement("PasswordPolicy");
    writer.WriteStartElement("BlockReusedPasswords");
    writer.SetAttributeValue("enabled", value.ReusedPasswordsBlocked);
    writer.SetAttributeValue("generationCount", value.ReusedGenerations);
    writer.WriteEndElement();
    writer.WriteStartElement("BlockUsernameInPassword");
    writer.SetAttributeValue("enabled", value.UsernameBlocked);
    writer.WriteEndElement();
    writer.WriteStartElement("UsePasswordBlocklist");
    writer.SetAttributeValue("enabled", value.CheckBlockList);
    writer.WriteEndElement();
    writer.WriteStartElement("ChangeInterval");
    writer.SetAttributeValue("enabled", value.PasswordChangeableInInterval);
    writer.SetAttributeValue("type", IntervalTypeToString(value.PasswordIntervalType));
    writer.SetAttributeValue("intervalCount", value.PasswordIntervalCount);
    writer.SetAttributeValue("allowedChanges", value.AllowedPasswordChanges);
    writer.WriteEndElement();
    WriteCountRule(writer, "MinimumLength", value.MinCharCount);
    writer.WriteEndElement();
    WriteCountRule(writer, "ASCIIRule", value.MinASCIICount);
    writer.WriteEndElement();
    WriteCountRule(writer, "MixedCaseRule", value.MinMixedCharCount);
    writer.WriteEndElement();
    WriteCountRule(writer, "NumbersRule", value.MinNumberCount);
    writer.WriteEndElement();
    WriteCountRule(writer, "SymbolRule", value.MinSymbolCount);
    writer.SetAttributeValue("allowedSymbols", value.AllowedASCIISymbols.ToString());
    writer.WriteEndElement();
    WriteCountRule(writer, "UnicodeRule", value.MinUnicodeCount);
    writer.WriteEndElement();
    writer.WriteEndElement();
}

} // namespace Kiv::System::Um::Internal::Config::PolicyConfig
