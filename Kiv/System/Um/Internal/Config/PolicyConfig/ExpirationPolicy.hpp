#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/DateTime.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Um.Commons/Internal/PasswordExpirationState.hpp"
#include "Kiv/System/Um/Internal/Config/PolicyConfig/ExpirationPolicyParameter.hpp"
#include "Kiv/System/Um/Internal/Config/Userpassword.hpp"

#include <chrono>
#include <cstdint>

namespace Kiv::System::Um::Internal::Config::PolicyConfig
{

// After how many days a password expires and from when its user is warned.
// Time is a parameter ("now"); all arithmetic is in whole 64-bit Unix
// seconds, so lifetimes that reach past 2038 do not wrap. Read-only after
// construction except ReadXml.
class ExpirationPolicy : public System::Commons::Xml::IXmlSerializable,
                         private System::Commons::Diagnostics::Logging::Loggable<ExpirationPolicy>
{
public:
    using State = Um::Commons::Internal::PasswordExpirationState;
    static constexpr std::int64_t hoursPerDay = 24;

    ExpirationPolicy();
    explicit ExpirationPolicy(const ExpirationPolicyParameter& parameter) : parameter(parameter) {}
    ExpirationPolicy(const ExpirationPolicy&) = default;
    ExpirationPolicy& operator=(const ExpirationPolicy&) = default;
    ~ExpirationPolicy() override = default;

    static ExpirationPolicy CreateAdminPolicy();

    ExpirationPolicyParameter GetParameterObject() const { return parameter; }
    bool IsPolicyActive() const noexcept { return parameter.IsPolicyActive(); }
    bool PolicyRequiresUserlock() const noexcept { return parameter.IsPolicyActive() && parameter.IsLockUserActive(); }

    // Times beyond the calendar's range end at its last tick.
    DateTime CalculateAddTimeToTimepoint(const DateTime& time, std::chrono::hours hours) const;
    DateTime CalculateSubtractTimeFromTimepoint(const DateTime& time, std::chrono::hours hours) const;
    std::chrono::hours CalculateDifferenceInHours(const DateTime& from, const DateTime& to) const;

    // -1: no policy; -2: set in the future; else the hours left (0 when past).
    std::int32_t RemainingPasswordLifetimeInHours(const Userpassword& password, const DateTime& now) const;
    String RemainingPasswordLifetimeAsString(const Userpassword& password, const DateTime& now) const;
    State EvaluatePasswordState(const Userpassword& password, const DateTime& now) const;

    void ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context) override;

private:
    ExpirationPolicyParameter parameter;
};

} // namespace Kiv::System::Um::Internal::Config::PolicyConfig
