#include "Kiv/System/Um/Internal/Config/PolicyConfig/PasswordPolicy.hpp"

#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/NotImplementedException.hpp"
#include "Kiv/System/Um/Internal/PasswordValidator/PasswordValidators.hpp"
#include "Kiv/System/Um/Internal/UmSecurityNotifications.hpp"

#include <algorithm>

namespace Kiv::System::Um::Internal::Config::PolicyConfig
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;
using namespace PasswordValidator;

PasswordPolicy::PasswordPolicy() : PasswordPolicy(PasswordPolicyParameter::CreateDefaultPasswordParameter()) {}

PasswordPolicy::PasswordPolicy(const PasswordPolicyParameter& parameter)
    : parameter(parameter), validators(BuildBasicPasswordCriterias(parameter))
{
}

PasswordPolicy PasswordPolicy::CreateAdminPolicy()
{
    return PasswordPolicy(PasswordPolicyParameter::CreateAdminPasswordParameter());
}

void PasswordPolicy::SetBlockList(const std::vector<String>& newBlocklist)
{
    if (&newBlocklist != &blocklist)
    {
        blocklist = newBlocklist;
    }
}

std::uint32_t PasswordPolicy::GetPasswordHistoryLength() const
{
    std::uint32_t length = PasswordPolicyParameter::DefaultChangeCount;
    if (parameter.AreReusedPasswordsBlocked())
    {
        length = std::max(length, parameter.ReusedGenerations());
    }
    if (parameter.CheckPasswortChangableInInterval())
    {
        length = std::max(length, parameter.AllowedPasswordChanges());
    }
    return length;
}

bool PasswordPolicy::PasswordInIntervalChangeable(const std::vector<Userpassword>& passwords, const DateTime& now) const
{
    using Interval = PasswordPolicyParameter::Interval;
    std::int64_t unitSeconds = 0;
    switch (parameter.GetPasswordIntervalType())
    {
    case Interval::Days: unitSeconds = 86400; break;
    case Interval::Weeks: unitSeconds = 604800; break;
    case Interval::Years: unitSeconds = 32054400; break;
    default:
        throw System::Commons::NotImplementedException(
            "PasswordInterval enum not defined: {0}", static_cast<std::int32_t>(parameter.GetPasswordIntervalType()));
    }
    // Whole Unix seconds in 64 bits: long intervals must not wrap.
    const std::int64_t startSeconds =
        now.ToUnixTime() - unitSeconds * static_cast<std::int64_t>(parameter.GetPasswordIntervalCount());
    const std::int64_t earliest = -DateTime::UnixEpochTicks / DateTime::TicksPerSecond;
    const DateTime start((std::max(startSeconds, earliest) - earliest) * DateTime::TicksPerSecond, DateTimeKind::Utc);
    const auto count = std::count_if(passwords.begin(), passwords.end(),
        [&](const Userpassword& password) { return password.WasSetAfter(start) && password.WasSetBefore(now); });
    return static_cast<std::int64_t>(count) < static_cast<std::int64_t>(parameter.AllowedPasswordChanges());
}

UserManagerResponse PasswordPolicy::Check(const Validators& list, const String& password) const
{
    for (const auto& validator : list)
    {
        if (!validator->MatchesCriteria(password))
        {
            LogFormat(log, LogLevel::Debug, "password check failed because {0}.",
                GetUserManagerResponseMessage(validator->GetResultCode()));
            return validator->GetResultCode();
        }
    }
    return UserManagerResponse::NoError;
}

UserManagerResponse PasswordPolicy::CheckPasswordCriterias(const String& password) const
{
    return Check(validators, password);
}

UserManagerResponse PasswordPolicy::VerifyCompliance(
    const ConfigUser& user, const String& password, const DateTime& now) const
{
    Validators all = validators;
    const String& userName = user.GetUserName();
    const std::uint32_t historyLength = GetPasswordHistoryLength();
    const PasswordHistory history = user.GetPasswordHistory();
    if (parameter.IsUsernameBlocked())
    {
        all.push_back(std::make_shared<ContainsUsernameValidator>(userName));
    }
    if (parameter.AreReusedPasswordsBlocked())
    {
        all.push_back(std::make_shared<PasswordReusedValidator>(history.GetAll(), historyLength));
    }
    if (parameter.CheckBlockList())
    {
        all.push_back(std::make_shared<MatchesBlocklistValidator>(blocklist));
        if (blocklist.empty())
        {
            LogFormat(log, LogLevel::Warning,
                "PasswordPolicy for user {0} demanded blocklist checking, but blocklist is empty", userName);
            Kiv::Singleton<UmSecurityNotifications>::GetInstance().SendPasswordPolicyBlocklistEmptyNotification(userName);
        }
    }
    UserManagerResponse result = Check(all, password);
    if (result == UserManagerResponse::NoError && parameter.CheckPasswortChangableInInterval() &&
        !PasswordInIntervalChangeable(history.GetNewest(historyLength), now))
    {
        result = UserManagerResponse::PasswordChangedTooOften;
    }
    return result;
}

PasswordPolicy::Validators PasswordPolicy::BuildBasicPasswordCriterias(const PasswordPolicyParameter& p)
{
    // The parameter keeps every count within 8 bits.
    const auto count = [](std::uint32_t value) { return static_cast<std::uint8_t>(std::min<std::uint32_t>(value, 255)); };
    Validators list;
    if (p.MinCharCount() != 0)
    {
        list.push_back(std::make_shared<WCharCountValidator>(count(p.MinCharCount())));
    }
    if (p.MinASCIICount() != 0)
    {
        list.push_back(std::make_shared<ASCIICountValidator>(count(p.MinASCIICount())));
    }
    if (p.MinNumberCount() != 0)
    {
        list.push_back(std::make_shared<NumberCountValidator>(count(p.MinNumberCount())));
    }
    if (p.MinMixedCharCount() != 0)
    {
        list.push_back(std::make_shared<MixedCaseCountValidator>(count(p.MinMixedCharCount())));
    }
    if (p.MinSymbolCount() != 0)
    {
        list.push_back(std::make_shared<SymbolCountValidator>(count(p.MinSymbolCount()), p.AllowedASCIISymbols()));
    }
    return list;
}

void PasswordPolicy::ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context)
{
    PasswordPolicyParameter read = PasswordPolicyParameter::ReadFromXml(reader, context);
    Validators built = BuildBasicPasswordCriterias(read);
    parameter = std::move(read);
    validators = std::move(built);
}

void PasswordPolicy::WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context)
{
    parameter.WriteXml(writer, context);
}

} // namespace Kiv::System::Um::Internal::Config::PolicyConfig
