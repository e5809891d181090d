#pragma once

#include "Kiv/DateTime.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Um.Commons/IAuthenticationProvider.hpp"
#include "Kiv/System/Um/IUserManagement.hpp"
#include "Kiv/System/Um/Internal/Config/PolicyConfig/PolicyConfiguration.hpp"
#include "Kiv/System/Um/Internal/Config/UserList.hpp"

#include <functional>
#include <memory>
#include <shared_mutex>

namespace Kiv::System::Um::Internal
{

// Decides the logins of the users of the device's own user configuration.
// Reads the configuration under the shared configuration lock, copies what
// it needs and releases the lock before it hashes; locks a user through the
// user management, which takes that lock itself. Every refusal of an unknown
// or locked user costs one hash, as a wrong password does, so the time of the
// answer does not tell which users exist. Time is a parameter: the clock is
// injected (UTC now by default).
class LocalAuthenticationProvider : public Commons::IAuthenticationProvider,
                                    private System::Commons::Diagnostics::Logging::Loggable<LocalAuthenticationProvider>
{
public:
    using Clock = std::function<DateTime()>;

    LocalAuthenticationProvider(Config::UserConfiguration& userConfiguration,
        Config::PolicyConfig::PolicyConfiguration& policyConfiguration, std::shared_ptr<IUserManagement> userManagement,
        std::shared_mutex& configurationLock, Clock clock = &DateTime::GetUtcNow);

    Commons::UmAuthenticationResult AuthenticateUser(
        const String& userName, const String& password, Commons::SessionInfo& sessionInfo) override;
    void OnSessionClose(Commons::SessionInfo&) override {}

    Commons::UmAuthenticationResult CheckAndHandlePasswordExpiration(const String& userName,
        const Config::Userpassword& newest, const String& rulesetName,
        const std::shared_ptr<Config::PolicyConfig::ExpirationPolicy>& policy) const;
    Commons::UmAuthenticationResult HandleAboutToExpirePassword(
        const String& userName, const String& rulesetName, const String& remaining) const;
    Commons::UmAuthenticationResult HandleExpiredPassword(
        const String& userName, const String& rulesetName, bool lockRequired) const;

private:
    Config::UserConfiguration& userConfiguration;
    Config::PolicyConfig::PolicyConfiguration& policyConfiguration;
    std::shared_ptr<IUserManagement> userManagement;
    std::shared_mutex& configurationLock;
    Clock clock;
};

} // namespace Kiv::System::Um::Internal
