#include "Kiv/System/Um/Internal/Config/PolicyConfig/ExpirationPolicy.hpp"

#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"

#include <algorithm>
#include <limits>

namespace Kiv::System::Um::Internal::Config::PolicyConfig
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;

namespace
{

constexpr std::int64_t EpochSeconds = DateTime::UnixEpochTicks / DateTime::TicksPerSecond;
constexpr std::int64_t MaxSeconds = DateTime::MaxTicks / DateTime::TicksPerSecond;

// The time of a Unix second, clamped to the calendar's range.
DateTime FromUnixSeconds(std::int64_t seconds)
{
    const std::int64_t sinceYearOne = std::clamp(seconds, -EpochSeconds, MaxSeconds - EpochSeconds) + EpochSeconds;
    return DateTime(sinceYearOne * DateTime::TicksPerSecond, DateTimeKind::Utc);
}

// Hours as seconds without overflow: any day count of the policy fits.
std::int64_t ToSeconds(std::chrono::hours hours)
{
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 3600;
    return std::clamp<std::int64_t>(hours.count(), -limit, limit) * 3600;
}

} // namespace

ExpirationPolicyParameter::ExpirationPolicyParameter(const Rsc& parameter) : value(parameter)
{
    if (!IsValidParameter(parameter))
    {
        throw System::Commons::ArgumentOutOfRangeException("given Parameter has invalid valueranges");
    }
}

bool ExpirationPolicyParameter::IsValidParameter(const Rsc& parameter)
{
    return parameter.DaysToExpiration != 0 && parameter.DaysToWarning != 0;
}

ExpirationPolicyParameter ExpirationPolicyParameter::CreateDefaultExpirationPolicyParameter()
{
    Rsc p;
    p.PolicyActive = true;
    p.LockUserActive = false;
    p.DaysToExpiration = DefaultDaysToExpiration;
    p.DaysToWarning = DefaultDaysToWarning;
    return ExpirationPolicyParameter(p);
}

ExpirationPolicyParameter ExpirationPolicyParameter::CreateAdminExpirationPolicyParameter()
{
    Rsc p = CreateDefaultExpirationPolicyParameter().value;
    p.LockUserActive = true;
    return ExpirationPolicyParameter(p);
}

void ExpirationPolicyParameter::ReadXml(
    System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext&)
{
    value = Rsc();
    value.PolicyActive = reader.GetAttributeValue<bool>("enabled");
    value.LockUserActive = reader.GetAttributeValue<bool>("lockUserOnExpiration");
    value.DaysToExpiration = reader.GetAttributeValue<std::uint32_t>("daysToExpiration");
    value.DaysToWarning = reader.GetAttributeValue<std::uint32_t>("daysToRemindPasswordChange");
}

void ExpirationPolicyParameter::WriteXml(
    System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext&)
{
    writer.WriteStartElement("ExpirationPolicy");
    writer.SetAttributeValue("enabled", value.PolicyActive);
    writer.SetAttributeValue("lockUserOnExpiration", value.LockUserActive);
    writer.SetAttributeValue("daysToExpiration", value.DaysToExpiration);
    writer.SetAttributeValue("daysToRemindPasswordChange", value.DaysToWarning);
    writer.WriteEndElement();
}

ExpirationPolicy::ExpirationPolicy() : parameter(ExpirationPolicyParameter::CreateDefaultExpirationPolicyParameter()) {}

ExpirationPolicy ExpirationPolicy::CreateAdminPolicy()
{
    return ExpirationPolicy(ExpirationPolicyParameter::CreateAdminExpirationPolicyParameter());
}

DateTime ExpirationPolicy::CalculateAddTimeToTimepoint(const DateTime& time, std::chrono::hours hours) const
{
    return FromUnixSeconds(time.ToUnixTime() + ToSeconds(hours));
}

DateTime ExpirationPolicy::CalculateSubtractTimeFromTimepoint(const DateTime& time, std::chrono::hours hours) const
{
    return FromUnixSeconds(time.ToUnixTime() - ToSeconds(hours));
}

std::chrono::hours ExpirationPolicy::CalculateDifferenceInHours(const DateTime& from, const DateTime& to) const
{
    return std::chrono::hours((to.ToUnixTime() - from.ToUnixTime()) / 3600);
}

std::int32_t ExpirationPolicy::RemainingPasswordLifetimeInHours(const Userpassword& password, const DateTime& now) const
{
    if (!IsPolicyActive())
    {
        return -1;
    }
    if (password.WasSetAfter(now))
    {
        return -2;
    }
    const DateTime expiry = CalculateAddTimeToTimepoint(
        password.GetTimepointSet(), std::chrono::hours(std::int64_t{parameter.DaysToExpiration()} * hoursPerDay));
    const std::int64_t hours = CalculateDifferenceInHours(now, expiry).count();
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(hours, 0, std::numeric_limits<std::int32_t>::max()));
}

String ExpirationPolicy::RemainingPasswordLifetimeAsString(const Userpassword& password, const DateTime& now) const
{
    const std::int32_t hours = RemainingPasswordLifetimeInHours(password, now);
    if (hours == -1)
    {
        return "No passwordlifetime enforced by the policy.";
    }
    if (hours == -2)
    {
        return "Systemtime is invalid; Last password was set before the current systemtime.";
    }
    if (hours <= 24)
    {
        return String::Format("Password will expire in {0} hours", hours);
    }
    return String::Format("Password will expire in {0} days", hours / 24);
}

ExpirationPolicy::State ExpirationPolicy::EvaluatePasswordState(const Userpassword& password, const DateTime& now) const
{
    if (!IsPolicyActive())
    {
        return State::Valid;
    }
    const DateTime set = password.GetTimepointSet();
    if (!password.WasSetBefore(now))
    {
        LogFormat(log, LogLevel::Warning,
            "Userpassword was set before current systemtime. Please check time configuration.");
        return State::None;
    }
    const DateTime expiry =
        CalculateAddTimeToTimepoint(set, std::chrono::hours(std::int64_t{parameter.DaysToExpiration()} * hoursPerDay));
    const DateTime warningStart = CalculateSubtractTimeFromTimepoint(
        expiry, std::chrono::hours(std::int64_t{parameter.DaysToWarning()} * hoursPerDay));
    if (now.GetTicks() < warningStart.GetTicks())
    {
        return State::Valid;
    }
    if (now.GetTicks() < expiry.GetTicks())
    {
        return State::AboutToExpire;
    }
    return State::Expired;
}

void ExpirationPolicy::ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context)
{
    parameter.ReadXml(reader, context);
}

void ExpirationPolicy::WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context)
{
    parameter.WriteXml(writer, context);
}

} // namespace Kiv::System::Um::Internal::Config::PolicyConfig
