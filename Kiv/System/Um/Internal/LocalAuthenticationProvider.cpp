#include "Kiv/System/Um/Internal/LocalAuthenticationProvider.hpp"

#include "Kiv/Singleton.hpp"
#include "Kiv/System/Um/Internal/PasswordChecker.hpp"
#include "Kiv/System/Um/Internal/UmHelperFunctions.hpp"
#include "Kiv/System/Um/Internal/UmSecurityNotifications.hpp"

namespace Kiv::System::Um::Internal
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;
using Result = Commons::UmAuthenticationResult;
using State = Commons::Internal::PasswordExpirationState;

LocalAuthenticationProvider::LocalAuthenticationProvider(Config::UserConfiguration& userConfiguration,
    Config::PolicyConfig::PolicyConfiguration& policyConfiguration, std::shared_ptr<IUserManagement> userManagement,
    std::shared_mutex& configurationLock, Clock clock)
    : userConfiguration(userConfiguration), policyConfiguration(policyConfiguration),
      userManagement(std::move(userManagement)), configurationLock(configurationLock), clock(std::move(clock))
{
}

Result LocalAuthenticationProvider::AuthenticateUser(
    const String& userName, const String& password, Commons::SessionInfo& sessionInfo)
{
    LogFormat(log, LogLevel::Debug, "Local provider AuthenticateUser: {0}", userName);
    std::shared_ptr<Config::ConfigUser> user;
    std::shared_ptr<Config::PolicyConfig::Roleruleset> ruleset;
    {
        const std::shared_lock<std::shared_mutex> configuration(configurationLock);
        user = userConfiguration.GetUserList().getUserByName(userName);
        if (user)
        {
            ruleset = policyConfiguration.GetRoleruleset(*user);
        }
    }
    if (!user || !ruleset)
    {
        UmHelperFunctions::CheckDummyPasswordHash(password);
        return Result::Failed;
    }
    if (user->IsUserLocked())
    {
        UmHelperFunctions::CheckDummyPasswordHash(password);
        return Result::UserLocked;
    }
    if (!PasswordChecker::CheckUserPassword(*user, password))
    {
        return Result::WrongPassword;
    }
    const Config::PasswordHistory history = user->GetPasswordHistory();
    Result result = Result::Success;
    if (!history.Empty())
    {
        bool stillConfigured = false;
        {
            const std::shared_lock<std::shared_mutex> configuration(configurationLock);
            stillConfigured = static_cast<bool>(userConfiguration.GetUserList().getUserByName(userName));
        }
        if (!stillConfigured)
        {
            LogFormat(log, LogLevel::Error, "Could not verify if user {0} needs to be locked!", userName);
        }
        else
        {
            result = CheckAndHandlePasswordExpiration(
                userName, history.GetNewest(), ruleset->GetRulesetName(), ruleset->GetExpirationPolicy());
        }
    }
    if (result == Result::Success || result == Result::PasswordAboutToExpire)
    {
        sessionInfo.SetRoles(Commons::SessionInfo::RoleNames(user->GetRoles().begin(), user->GetRoles().end()));
    }
    return result;
}

Result LocalAuthenticationProvider::CheckAndHandlePasswordExpiration(const String& userName,
    const Config::Userpassword& newest, const String& rulesetName,
    const std::shared_ptr<Config::PolicyConfig::ExpirationPolicy>& policy) const
{
    const DateTime now = clock();
    switch (policy->EvaluatePasswordState(newest, now))
    {
    case State::None:
    case State::Valid: return Result::Success;
    case State::AboutToExpire:
        return HandleAboutToExpirePassword(userName, rulesetName, policy->RemainingPasswordLifetimeAsString(newest, now));
    case State::Expired: return HandleExpiredPassword(userName, rulesetName, policy->PolicyRequiresUserlock());
    }
    return Result::Failed;
}

Result LocalAuthenticationProvider::HandleAboutToExpirePassword(
    const String& userName, const String& rulesetName, const String& remaining) const
{
    Kiv::Singleton<UmSecurityNotifications>::GetInstance().SendPasswordPolicyUserpasswordAboutToExpireNotification(
        userName, rulesetName, remaining);
    return Result::PasswordAboutToExpire;
}

Result LocalAuthenticationProvider::HandleExpiredPassword(
    const String& userName, const String& rulesetName, bool lockRequired) const
{
    auto& notifications = Kiv::Singleton<UmSecurityNotifications>::GetInstance();
    notifications.SendPasswordPolicyUserpasswordHasExpiredNotification(userName, rulesetName);
    if (lockRequired)
    {
        if (!userManagement)
        {
            LogFormat(log, LogLevel::Critical,
                "Password of user {0} expired and Policy {1} demanded lock, but lock failed due to internal error",
                userName, rulesetName);
        }
        else
        {
            userManagement->LockUser(userName);
            notifications.SendUserWasLockedNotification(
                userName, String::Format("Ruleset {0} demanded lock on password expiration.", rulesetName));
        }
    }
    return Result::PasswordExpired;
}

} // namespace Kiv::System::Um::Internal
