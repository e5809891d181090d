#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Configuration/ConfigReader.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"
#include "Kiv/System/Um/Services/Internal/PolicyParameters.hpp"

#include <cstdint>

namespace Kiv::System::Um::Internal::Config::PolicyConfig
{

// The rule values of a password policy, held as the service struct, with
// their "PasswordPolicy" element.
class PasswordPolicyParameter : public System::Commons::Xml::IXmlSerializable,
                                public System::Commons::Configuration::ConfigReader<PasswordPolicyParameter>
{
public:
    using Rsc = Services::Internal::PasswordPolicyParameter;
    using Interval = Services::Internal::PasswordPolicyInterval;

    static constexpr std::uint32_t DefaultChangeCount = 3;
    static constexpr std::uint32_t DefaultIntervalCount = 30;
    static constexpr std::uint32_t DefaultCount = 0;
    // The largest value the file form of the counts can hold.
    static constexpr std::uint32_t MaxCount = 255;
    static const char* const DefaultSymbols;

    PasswordPolicyParameter() = default;
    // ArgumentOutOfRangeException "given Parameter has invalid valueranges"
    // for values the file cannot hold (see IsValidParameter).
    explicit PasswordPolicyParameter(const Rsc& parameter);
    PasswordPolicyParameter(const PasswordPolicyParameter&) = default;
    PasswordPolicyParameter& operator=(const PasswordPolicyParameter&) = default;
    ~PasswordPolicyParameter() override = default;

    // Whether the values can be written to the policy file and read back:
    // the counts, generations, changes and the interval count fit the file's
    // 8-bit fields, the interval is days, weeks or years.
    static bool IsValidParameter(const Rsc& parameter);

    Rsc GetRscParameter() const { return value; }
    String AllowedASCIISymbols() const { return value.AllowedASCIISymbols.ToString(); }
    std::uint32_t ReusedGenerations() const noexcept { return value.ReusedGenerations; }
    std::uint32_t AllowedPasswordChanges() const noexcept { return value.AllowedPasswordChanges; }
    Interval GetPasswordIntervalType() const noexcept { return value.PasswordIntervalType; }
    std::uint32_t GetPasswordIntervalCount() const noexcept { return value.PasswordIntervalCount; }
    bool IsUsernameBlocked() const noexcept { return value.UsernameBlocked; }
    bool AreReusedPasswordsBlocked() const noexcept { return value.ReusedPasswordsBlocked; }
    bool CheckBlockList() const noexcept { return value.CheckBlockList; }
    bool CheckPasswortChangableInInterval() const noexcept { return value.PasswordChangeableInInterval; }
    std::uint32_t MinCharCount() const noexcept { return value.MinCharCount; }
    std::uint32_t MinASCIICount() const noexcept { return value.MinASCIICount; }
    std::uint32_t MinMixedCharCount() const noexcept { return value.MinMixedCharCount; }
    std::uint32_t MinNumberCount() const noexcept { return value.MinNumberCount; }
    std::uint32_t MinSymbolCount() const noexcept { return value.MinSymbolCount; }
    std::uint32_t MinUnicodeCount() const noexcept { return value.MinUnicodeCount; }

    static PasswordPolicyParameter CreateDefaultPasswordParameter();
    static PasswordPolicyParameter CreateAdminPasswordParameter();
    static PasswordPolicyParameter ReadFromXml(
        System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context);

    // "days", "weeks", "years"; anything else "not implemented".
    static String IntervalTypeToString(Interval interval);
    // XmlException "Parseerror in StringToIntervalType" for other text.
    static Interval StringToIntervalType(const String& text);

    void ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context) override;

private:
    void ReadBlockReusedPasswords(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext&);
    void ReadBlockUsername(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext&);
    void ReadUseBlocklist(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext&);
    void ReadChangeInterval(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext&);
    void ReadMinimumLength(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext&);
    void ReadAsciiRule(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext&);
    void ReadMixedCaseRule(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext&);
    void ReadNumbersRule(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext&);
    void ReadSymbolRule(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext&);
    void ReadUnicodeRule(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext&);

    Rsc value;
};

} // namespace Kiv::System::Um::Internal::Config::PolicyConfig
