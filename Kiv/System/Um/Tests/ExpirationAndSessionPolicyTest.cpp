#include "Kiv/System/Um/Internal/Config/PolicyConfig/ExpirationPolicy.hpp"
#include "Kiv/System/Um/Internal/Config/PolicyConfig/Roleruleset.hpp"
#include "Kiv/System/Um/Internal/Config/PolicyConfig/SessionPolicy.hpp"
#include "Kiv/System/Um/Tests/RecordingNotificationSending.hpp"
#include "Kiv/System/Um/Tests/XmlTestSupport.hpp"

#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/InvalidFormatException.hpp"

#include <gtest/gtest.h>

using namespace Kiv::System::Um::Internal::Config;
using namespace Kiv::System::Um::Internal::Config::PolicyConfig;
using Kiv::DateTime;
using Kiv::String;
using State = ExpirationPolicy::State;

namespace
{

DateTime Plus(const DateTime& t, std::int64_t hours)
{
    return DateTime(t.GetTicks() + hours * DateTime::TicksPerHour, Kiv::DateTimeKind::Utc);
}

ExpirationPolicy Policy(bool active, std::uint32_t days, std::uint32_t warning, bool lock = false)
{
    ExpirationPolicyParameter::Rsc p;
    p.PolicyActive = active;
    p.LockUserActive = lock;
    p.DaysToExpiration = days;
    p.DaysToWarning = warning;
    return ExpirationPolicy(ExpirationPolicyParameter(p));
}

TEST(ExpirationPolicyTest, StatesAlongTheLifetime)
{
    const DateTime t(2025, 3, 1, 12, 0, 0, 0, 0, Kiv::DateTimeKind::Utc);
    const Userpassword password("h", t);
    const ExpirationPolicy policy = Policy(true, 120, 30);
    EXPECT_EQ(policy.EvaluatePasswordState(password, Plus(t, 89 * 24)), State::Valid);
    EXPECT_EQ(policy.EvaluatePasswordState(password, Plus(t, 90 * 24)), State::AboutToExpire);
    EXPECT_EQ(policy.EvaluatePasswordState(password, Plus(t, 120 * 24)), State::Expired);
    EXPECT_EQ(policy.RemainingPasswordLifetimeInHours(password, Plus(t, 120 * 24 - 1)), 1);
    EXPECT_EQ(policy.RemainingPasswordLifetimeAsString(password, Plus(t, 120 * 24 - 24)), "Password will expire in 24 hours");
    EXPECT_EQ(policy.RemainingPasswordLifetimeAsString(password, Plus(t, 120 * 24 - 25)), "Password will expire in 1 days");
    EXPECT_EQ(policy.RemainingPasswordLifetimeAsString(password, Plus(t, 120 * 24 - 49)), "Password will expire in 2 days");
    EXPECT_EQ(policy.EvaluatePasswordState(password, t), State::None);
    EXPECT_EQ(policy.RemainingPasswordLifetimeInHours(password, DateTime(t.GetTicks() - DateTime::TicksPerSecond)), -2);

    const ExpirationPolicy off = Policy(false, 120, 30, true);
    EXPECT_EQ(off.EvaluatePasswordState(password, Plus(t, 1000 * 24)), State::Valid);
    EXPECT_EQ(off.RemainingPasswordLifetimeAsString(password, t), "No passwordlifetime enforced by the policy.");
    EXPECT_FALSE(off.PolicyRequiresUserlock());
}

// With 32-bit Unix seconds every expiry after January 2038 wrapped into the
// past: a password set now under a 5000-day policy counted as expired.
TEST(ExpirationPolicyTest, LifetimesPast2038DoNotWrap)
{
    const DateTime now(2026, 12, 18, 0, 0, 0, 0, 0, Kiv::DateTimeKind::Utc);
    const Userpassword password("h", Plus(now, -1));
    EXPECT_EQ(Policy(true, 5000, 30).EvaluatePasswordState(password, now), State::Valid);
    EXPECT_EQ(Policy(true, 5000, 30).RemainingPasswordLifetimeInHours(password, now), 5000 * 24 - 1);
    // The largest day count ends at the calendar's last day instead of failing.
    EXPECT_EQ(Policy(true, 0xFFFFFFFF, 30).EvaluatePasswordState(password, now), State::Valid);
}

TEST(ExpirationPolicyTest, ServiceValuesAreCheckedFileValuesAreNot)
{
    ExpirationPolicyParameter::Rsc p;
    p.DaysToExpiration = 10;
    p.DaysToWarning = 0;
    EXPECT_THROW(ExpirationPolicyParameter{p}, Kiv::System::Commons::ArgumentOutOfRangeException);

    ExpirationPolicy fromFile;
    Kiv::System::Um::Tests::ReadElement(fromFile,
        R"(<ExpirationPolicy enabled="true" lockUserOnExpiration="false" daysToExpiration="0" daysToRemindPasswordChange="0"/>)");
    const DateTime t(2025, 3, 1, 12, 0, 0, 0, 0, Kiv::DateTimeKind::Utc);
    EXPECT_EQ(fromFile.EvaluatePasswordState(Userpassword("h", t), Plus(t, 1)), State::Expired);
}

TEST(SessionPolicyTest, DefaultsAndUnits)
{
    const SessionPolicy policy;
    EXPECT_EQ(policy.GetTimeoutInital().count(), 10000);
    EXPECT_EQ(policy.GetTimeoutIncrement().count(), 30000);
    EXPECT_EQ(policy.GetTimeoutMaximum().count(), 3600000);
    EXPECT_EQ(policy.GetMaxSessionTimeMilliseconds().count(), 1200000);
    // Administrators were exempt from login penalties by default.
    EXPECT_TRUE(policy.IssueTimeoutToAdminUsers());

    SessionPolicyParameter::Rsc p;
    p.TimeoutInitalSeconds = 5;
    p.MaxSessionTimeMinutes = 100000; // beyond 32 bits of milliseconds
    const SessionPolicy large{SessionPolicyParameter(p)};
    EXPECT_FALSE(large.IsTimeoutEnabled());
    EXPECT_EQ(large.GetMaxSessionTimeMilliseconds().count(), 6000000000);
}

TEST(SessionPolicyTest, IncompleteElementKeepsEarlierValues)
{
    SessionPolicy policy;
    const String message = Kiv::System::Um::Tests::MessageOf([&] {
        Kiv::System::Um::Tests::ReadElement(policy,
            R"(<SessionPolicy timeoutInitial="1" timeoutIncrement="2" timeoutMaximum="3" maxConcurrentSessions="4" maxSessionTime="5"/>)");
    });
    EXPECT_NE(message.find("issueTimeoutToAdminUsers"), String::npos) << message;
    EXPECT_EQ(policy.GetMaxConcurrentSessions(), 32u);
}

TEST(RolerulesetTest, BuiltInsAndServiceStructs)
{
    const Roleruleset admin = Roleruleset::CreateAdminRuleset();
    EXPECT_EQ(admin.GetRulesetName(), "admin");
    EXPECT_TRUE(admin.GetPasswordPolicy()->GetParameterObject().IsUsernameBlocked());
    EXPECT_EQ(admin.GetPasswordPolicy()->GetParameterObject().MinCharCount(), 10u);
    EXPECT_TRUE(admin.GetExpirationPolicy()->GetParameterObject().IsLockUserActive());

    auto rsc = admin.GetRscParameter();
    rsc.RulesetName = "Admin";
    EXPECT_THROW(Roleruleset{rsc}, Kiv::System::Commons::InvalidFormatException);
    rsc.RulesetName = "default";
    EXPECT_EQ(Roleruleset(rsc).GetRulesetName(), "default");
    rsc.ExpirationPolicy.DaysToWarning = 0;
    EXPECT_THROW(Roleruleset{rsc}, Kiv::System::Commons::ArgumentOutOfRangeException);

    Roleruleset ruleset;
    const auto before = ruleset.GetPasswordPolicy();
    ruleset.SetPasswordPolicy(PasswordPolicy::CreateAdminPolicy());
    EXPECT_EQ(before->GetParameterObject().MinCharCount(), 8u);
    EXPECT_EQ(ruleset.GetPasswordPolicy()->GetParameterObject().MinCharCount(), 10u);
}

} // namespace
