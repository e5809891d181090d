#pragma once

#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"
#include "Kiv/System/Um/Services/Internal/PolicyParameters.hpp"

#include <cstdint>

namespace Kiv::System::Um::Internal::Config::PolicyConfig
{

// The rule values of a password expiration policy and their
// "ExpirationPolicy" element.
class ExpirationPolicyParameter : public System::Commons::Xml::IXmlSerializable
{
public:
    using Rsc = Services::Internal::ExpirationPolicyParameter;

    static constexpr std::uint32_t DefaultDaysToExpiration = 120;
    static constexpr std::uint32_t DefaultDaysToWarning = 30;

    ExpirationPolicyParameter() = default;
    // ArgumentOutOfRangeException "given Parameter has invalid valueranges"
    // when IsValidParameter is false.
    explicit ExpirationPolicyParameter(const Rsc& parameter);
    ExpirationPolicyParameter(const ExpirationPolicyParameter&) = default;
    ExpirationPolicyParameter& operator=(const ExpirationPolicyParameter&) = default;
    ~ExpirationPolicyParameter() override = default;

    // Neither day count is 0.
    static bool IsValidParameter(const Rsc& parameter);
    static ExpirationPolicyParameter CreateDefaultExpirationPolicyParameter();
    static ExpirationPolicyParameter CreateAdminExpirationPolicyParameter();

    Rsc GetRscParameter() const { return value; }
    bool IsPolicyActive() const noexcept { return value.PolicyActive; }
    bool IsLockUserActive() const noexcept { return value.LockUserActive; }
    std::uint32_t DaysToExpiration() const noexcept { return value.DaysToExpiration; }
    std::uint32_t DaysToWarning() const noexcept { return value.DaysToWarning; }

    // All four attributes are required; the file's values are not checked.
    void ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context) override;

private:
    Rsc value;
};

} // namespace Kiv::System::Um::Internal::Config::PolicyConfig
