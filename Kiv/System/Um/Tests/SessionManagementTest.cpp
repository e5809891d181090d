#include "Kiv/System/Um/Internal/LocalAuthenticationProvider.hpp"
#include "Kiv/System/Um/Internal/PasswordChecker.hpp"
#include "Kiv/System/Um/Internal/PenaltyUserList.hpp"
#include "Kiv/System/Um/Internal/SessionManagement.hpp"
#include "Kiv/System/Um/Internal/Sha256Crypt.hpp"
#include "Kiv/System/Um/Internal/UmHelperFunctions.hpp"
#include "Kiv/System/Um/Tests/RecordingNotificationSending.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace Kiv::System::Um;
using namespace Kiv::System::Um::Internal;
using namespace Kiv::System::Um::Internal::Config;
using namespace Kiv::System::Um::Internal::Config::PolicyConfig;
using Kiv::DateTime;
using Kiv::String;
using Kiv::System::Um::Commons::Operation;
using Kiv::System::Um::Commons::SessionInfo;
using Kiv::System::Um::Commons::UmAuthenticationResult;
using Kiv::System::Um::Services::AuthenticationError;

namespace
{

SessionPolicy Policy(std::uint32_t initialS, std::uint32_t incrementS, std::uint32_t maximumS, std::uint32_t maxSessions,
    std::uint32_t minutes, bool admins)
{
    SessionPolicyParameter::Rsc p;
    p.TimeoutInitalSeconds = initialS;
    p.TimeoutIncrementSeconds = incrementS;
    p.TimeoutMaximumSeconds = maximumS;
    p.MaxConcurrentSessions = maxSessions;
    p.MaxSessionTimeMinutes = minutes;
    p.IssueTimeoutToAdminUsers = admins;
    return SessionPolicy(SessionPolicyParameter(p));
}

TEST(PenaltyUserListTest, PenaltiesGrowToTheMaximum)
{
    Tests::NotificationsFixture notifications;
    PenaltyUserList list;
    const SessionPolicy policy = Policy(10, 5, 20, 0, 0, true);
    std::uint32_t remaining = 0;
    for (int i = 0; i < 3; ++i)
    {
        list.UpdatePenaltyUser("bob", policy);
        EXPECT_FALSE(list.IsUserInPenaltyTime("bob", remaining));
    }
    for (const std::uint32_t expected : {10000u, 15000u, 20000u, 20000u})
    {
        list.UpdatePenaltyUser("bob", policy);
        EXPECT_TRUE(list.IsUserInPenaltyTime("bob", remaining));
        EXPECT_EQ(remaining, expected);
    }
    EXPECT_EQ(notifications.recorder.WithSuffix("UserAddedToPenaltyList").size(), 1u);
    EXPECT_EQ(notifications.recorder.WithSuffix("UserPenaltyTimeIncreased").size(), 3u);

    list.UpdateList(19500);
    EXPECT_TRUE(list.IsUserInPenaltyTime("bob", remaining));
    EXPECT_EQ(remaining, 500u);
    list.UpdateList(1000);
    EXPECT_FALSE(list.IsUserInPenaltyTime("bob", remaining));
    EXPECT_EQ(notifications.recorder.WithSuffix("UserPenaltyTimeElapsed").size(), 1u);
    // The record is forgotten 15 minutes after its creation.
    list.UpdateList(879000);
    EXPECT_TRUE(list.IsUserOnList("bob"));
    list.UpdateList(1000);
    EXPECT_FALSE(list.IsUserOnList("bob"));
}

TEST(PenaltyUserListTest, DisabledPenaltiesRecordNothing)
{
    Tests::NotificationsFixture notifications;
    PenaltyUserList list;
    for (int i = 0; i < 10; ++i)
    {
        list.UpdatePenaltyUser("bob", Policy(10, 5, 0, 0, 0, true));
    }
    EXPECT_EQ(list.Size(), 0u);
}

// Records were case-sensitive while directories are not, so "Admin" and
// "admin" each had three free guesses; and every unknown name added a record
// without bound.
TEST(PenaltyUserListTest, CaseFoldedAndBounded)
{
    Tests::NotificationsFixture notifications;
    PenaltyUserList list;
    const SessionPolicy policy = Policy(10, 5, 20, 0, 0, true);
    for (const char* name : {"admin", "Admin", "ADMIN", "aDmin"})
    {
        list.UpdatePenaltyUser(name, policy);
    }
    std::uint32_t remaining = 0;
    EXPECT_TRUE(list.IsUserInPenaltyTime("admin", remaining));
    EXPECT_EQ(remaining, 10000u);

    for (std::size_t i = 0; i < PenaltyUserList::MaxRecords + 100; ++i)
    {
        list.UpdatePenaltyUser(String::Format("guess{0}", i), policy);
    }
    EXPECT_LE(list.Size(), PenaltyUserList::MaxRecords);
    // A running penalty is never evicted.
    EXPECT_TRUE(list.IsUserInPenaltyTime("admin", remaining));
}

// Answers as configured; may throw or block until released.
class ScriptedProvider : public Commons::IAuthenticationProvider
{
public:
    UmAuthenticationResult result = UmAuthenticationResult::Success;
    SessionInfo::RoleNames roles{"operator"};
    bool throwKivException = false;
    std::shared_future<void> release;
    std::promise<void> entered;
    int closed = 0;

    UmAuthenticationResult AuthenticateUser(const String&, const String&, SessionInfo& info) override
    {
        if (release.valid())
        {
            entered.set_value();
            release.wait();
        }
        if (throwKivException)
        {
            throw Kiv::System::Commons::InvalidOperationException("directory failed");
        }
        if (result == UmAuthenticationResult::Success)
        {
            info.SetRoles(roles);
        }
        return result;
    }
    void OnSessionClose(SessionInfo&) override { ++closed; }
};

class SessionManagementTest : public ::testing::Test
{
protected:
    SessionManagementTest()
    {
        UmHelperFunctions::SetPasswordHashRounds(Sha256Crypt::MinRounds);
        umConfiguration.GetRoleList().AddRole(Role("operator"));
        umConfiguration.GetRoleList().AddRole(Role("Unauthenticated"));
        PermissionSet operatorSet("operator", false);
        operatorSet.AddPermission("kiv.rsc.gateway/Kiv/*", Operation::Call);
        umConfiguration.GetPermissionSetList().AddPermissionSet(operatorSet);
        PermissionSet anonymous("Unauthenticated", false);
        anonymous.AddPermission("public", Operation::Browse);
        umConfiguration.GetPermissionSetList().AddPermissionSet(anonymous);
        SetPolicy(Policy(10, 5, 20, 32, 20, true));
    }
    ~SessionManagementTest() override { UmHelperFunctions::SetPasswordHashRounds(rounds); }

    void SetPolicy(const SessionPolicy& policy) { umConfiguration.GetPolicyConfiguration().ReplaceSessionPolicy(policy); }

    void AddUser(const char* name, const char* password, bool admin = false, bool locked = false)
    {
        ConfigUser user(name, UmHelperFunctions::GenerateSha256PasswordHash(password), {"operator"}, {});
        user.AssignAdminRuleset(admin);
        if (locked)
        {
            user.LockUser();
        }
        UserManagerResponse response{};
        userConfiguration.GetUserList().addUser(user, response);
    }

    std::shared_ptr<LocalAuthenticationProvider> LocalProvider()
    {
        return std::make_shared<LocalAuthenticationProvider>(userConfiguration,
            umConfiguration.GetPolicyConfiguration(), nullptr, configurationLock, [this] { return now; });
    }

    AuthenticationError Login(SessionManagement& management, const char* user, const char* password,
        std::uint32_t& token, std::uint32_t& penalty)
    {
        std::uint32_t timeout = 0;
        return management.CreateSession(user, password, token, penalty, timeout, 0, "object", 0);
    }

    std::uint32_t rounds = UmHelperFunctions::GetPasswordHashRounds();
    Tests::NotificationsFixture notifications;
    UserConfiguration userConfiguration;
    UmConfiguration umConfiguration;
    std::shared_mutex configurationLock;
    DateTime now = DateTime(2027, 6, 1, 0, 0, 0, 0, 0, Kiv::DateTimeKind::Utc);
};

TEST_F(SessionManagementTest, LocalLoginGivesRolesPermissionsAndUserName)
{
    AddUser("bob", "secret");
    SessionManagement management(userConfiguration, umConfiguration, configurationLock);
    management.AddAuthenticationProvider(LocalProvider());
    std::uint32_t token = 0;
    std::uint32_t penalty = 0;
    std::uint32_t timeout = 0;
    ASSERT_EQ(management.CreateSession("bob", "secret", token, penalty, timeout, 0, "object", 0), AuthenticationError::None);
    EXPECT_EQ(timeout, 20u * 60000);
    EXPECT_TRUE(management.HasPermissionOnObj(token, "kiv.rsc.gateway/Kiv/Svc/Method", Operation::Call));
    EXPECT_FALSE(management.HasPermissionOnObj(token, "kiv.rsc.gateway/Kiv/Svc/Method", Operation::Browse));
    EXPECT_TRUE(management.HasPermissionOnObj(0, "public", Operation::Browse));
    String name;
    EXPECT_TRUE(management.SessionTryGetExtensionProperty(token, "username", name));
    EXPECT_EQ(name, "bob");
    String id;
    ASSERT_TRUE(management.GetSessionIdFromSecurityToken(token, id));
    EXPECT_EQ(id.size(), 32u);
    std::uint32_t back = 0;
    EXPECT_TRUE(management.GetSecurityTokenFromSessionId(id, back));
    EXPECT_EQ(back, token);

    EXPECT_EQ(Login(management, "bob", "wrong", token, penalty), AuthenticationError::InvalidCredentials);
    EXPECT_EQ(Login(management, "nobody", "secret", token, penalty), AuthenticationError::InvalidCredentials);
    EXPECT_EQ(management.GetSessionListLen(), 2u);
}

TEST_F(SessionManagementTest, LockedUsersAndUsersWithoutHashAreRefused)
{
    AddUser("locked", "secret", false, true);
    ConfigUser noHash("nohash", "", {"operator"}, {});
    UserManagerResponse response{};
    userConfiguration.GetUserList().addUser(noHash, response);
    PasswordChecker::SetDefaultPassword("adminpw");
    const auto provider = LocalProvider();
    SessionInfo info("x", 0, "o", 0, 1);
    EXPECT_EQ(provider->AuthenticateUser("locked", "wrong", info), UmAuthenticationResult::UserLocked);
    EXPECT_EQ(provider->AuthenticateUser("nohash", "adminpw", info), UmAuthenticationResult::WrongPassword);
    EXPECT_EQ(provider->AuthenticateUser("unknown", "x", info), UmAuthenticationResult::Failed);
    EXPECT_TRUE(info.GetRoles().empty());
}

TEST_F(SessionManagementTest, PenaltiesStopLoginsAndAdminsAreNotExemptByDefault)
{
    AddUser("admin", "secret", true);
    SessionManagement management(userConfiguration, umConfiguration, configurationLock);
    management.AddAuthenticationProvider(LocalProvider());
    std::uint32_t token = 0;
    std::uint32_t penalty = 0;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Login(management, "admin", "wrong", token, penalty), AuthenticationError::InvalidCredentials);
        EXPECT_EQ(penalty, 0u);
    }
    EXPECT_EQ(Login(management, "admin", "wrong", token, penalty), AuthenticationError::InvalidCredentials);
    EXPECT_EQ(penalty, 10000u);
    EXPECT_EQ(Login(management, "admin", "secret", token, penalty), AuthenticationError::PenaltyDelayActive);
    EXPECT_EQ(penalty, 10000u);
    management.UpdatePenaltyUserList(10000);
    EXPECT_EQ(Login(management, "admin", "wrong", token, penalty), AuthenticationError::InvalidCredentials);
    EXPECT_EQ(penalty, 15000u);
    management.UpdatePenaltyUserList(15000);
    EXPECT_EQ(Login(management, "admin", "secret", token, penalty), AuthenticationError::None);

    // Only an explicit setting exempts administrators.
    SetPolicy(Policy(10, 5, 20, 32, 20, false));
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(Login(management, "admin", "wrong", token, penalty), AuthenticationError::InvalidCredentials);
    }
    EXPECT_EQ(penalty, 0u);
}

TEST_F(SessionManagementTest, SessionLimitCountsTheDefaultSession)
{
    SetPolicy(Policy(10, 5, 20, 3, 20, true));
    SessionManagement management(userConfiguration, umConfiguration, configurationLock);
    const auto provider = std::make_shared<ScriptedProvider>();
    management.AddAuthenticationProvider(provider);
    std::uint32_t token = 0;
    std::uint32_t penalty = 0;
    EXPECT_EQ(Login(management, "a", "p", token, penalty), AuthenticationError::None);
    EXPECT_EQ(Login(management, "b", "p", token, penalty), AuthenticationError::None);
    EXPECT_EQ(Login(management, "c", "p", token, penalty), AuthenticationError::SessionLimitReached);
    std::uint32_t timeout = 0;
    EXPECT_EQ(management.CreateUnauthenticatedSession(token, penalty, timeout, 0, "o", 0),
        AuthenticationError::SessionLimitReached);
}

TEST_F(SessionManagementTest, SessionsAgeByTheElapsedTimeTheirCallerGives)
{
    SetPolicy(Policy(10, 5, 20, 32, 1, true)); // one minute
    SessionManagement management(userConfiguration, umConfiguration, configurationLock);
    const auto provider = std::make_shared<ScriptedProvider>();
    management.AddAuthenticationProvider(provider);
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::uint32_t penalty = 0;
    ASSERT_EQ(Login(management, "a", "p", first, penalty), AuthenticationError::None);
    ASSERT_EQ(Login(management, "b", "p", second, penalty), AuthenticationError::None);
    management.CheckSessionsTimeout(40000);
    std::uint32_t timeout = 0;
    management.ProlongSession(second, timeout);
    EXPECT_EQ(timeout, 60000u);
    management.CheckSessionsTimeout(20000);
    EXPECT_FALSE(management.IsSessionActive(first));
    EXPECT_TRUE(management.IsSessionActive(second));
    EXPECT_TRUE(management.IsSessionActive(0));
    EXPECT_EQ(provider->closed, 1);
    EXPECT_EQ(notifications.recorder.WithSuffix("SessionClosed").size(), 1u);
}

// Session time 0 means "no limit": the initial time-out was 0 and the
// session dead at once; times over 71,582 minutes wrapped in 32 bits.
TEST_F(SessionManagementTest, UnlimitedAndLargeSessionTimes)
{
    EXPECT_EQ(SessionManagement::SessionTimeoutMs(Policy(1, 1, 1, 0, 0, true)), 0xFFFFFFFFu);
    EXPECT_EQ(SessionManagement::SessionTimeoutMs(Policy(1, 1, 1, 0, 71583, true)), 0xFFFFFFFFu);
    EXPECT_EQ(SessionManagement::SessionTimeoutMs(Policy(1, 1, 1, 0, 71582, true)), 71582u * 60000);

    SetPolicy(Policy(10, 5, 20, 32, 0, true));
    SessionManagement management(userConfiguration, umConfiguration, configurationLock);
    management.AddAuthenticationProvider(std::make_shared<ScriptedProvider>());
    std::uint32_t token = 0;
    std::uint32_t penalty = 0;
    ASSERT_EQ(Login(management, "a", "p", token, penalty), AuthenticationError::None);
    management.CheckSessionsTimeout(1000000);
    EXPECT_TRUE(management.IsSessionActive(token));
}

// A provider that threw left the session of the failed login in the list,
// where it counted against the limit and could never be closed.
TEST_F(SessionManagementTest, ProviderExceptionLeavesNoSession)
{
    SessionManagement management(userConfiguration, umConfiguration, configurationLock);
    const auto provider = std::make_shared<ScriptedProvider>();
    provider->throwKivException = true;
    management.AddAuthenticationProvider(provider);
    std::uint32_t token = 0;
    std::uint32_t penalty = 0;
    EXPECT_THROW(Login(management, "a", "p", token, penalty), Kiv::System::Commons::InvalidOperationException);
    EXPECT_EQ(management.GetSessionListLen(), 1u);
    EXPECT_EQ(token, 0u);
}

// Locks were held while providers ran: one slow directory login stopped
// every permission check of the process.
TEST_F(SessionManagementTest, PermissionChecksGoOnWhileAProviderBlocks)
{
    SessionManagement management(userConfiguration, umConfiguration, configurationLock);
    const auto provider = std::make_shared<ScriptedProvider>();
    std::promise<void> release;
    provider->release = release.get_future().share();
    management.AddAuthenticationProvider(provider);
    auto login = std::async(std::launch::async, [&] {
        std::uint32_t token = 0;
        std::uint32_t penalty = 0;
        return Login(management, "slow", "p", token, penalty);
    });
    ASSERT_EQ(provider->entered.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    auto check = std::async(std::launch::async, [&] { return management.HasPermissionOnObj(0, "public", Operation::Browse); });
    const bool finished = check.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    release.set_value();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(check.get());
    EXPECT_EQ(login.get(), AuthenticationError::None);
}

TEST_F(SessionManagementTest, UnauthenticatedSessionsCarryTheUnauthenticatedPermissions)
{
    SessionManagement management(userConfiguration, umConfiguration, configurationLock);
    std::uint32_t token = 0;
    std::uint32_t penalty = 0;
    std::uint32_t timeout = 0;
    ASSERT_EQ(management.CreateUnauthenticatedSession(token, penalty, timeout, 0, "o", 0), AuthenticationError::None);
    EXPECT_TRUE(management.HasPermissionOnObj(token, "public", Operation::Browse));
    RoleList roles;
    EXPECT_TRUE(management.GetRoles(token, roles));
    EXPECT_TRUE(roles.Empty());
    String name = "x";
    EXPECT_TRUE(management.SessionTryGetExtensionProperty(token, "username", name));
    EXPECT_EQ(name, "");
    management.CloseSession(token);
    EXPECT_FALSE(management.IsSessionActive(token));
    management.CloseSession(0);
    EXPECT_TRUE(management.IsSessionActive(0));
}

TEST_F(SessionManagementTest, ExpiredPasswordsUnderTheInjectedClock)
{
    AddUser("old", "secret");
    auto& user = userConfiguration.GetUserList().getModifiableUserByName("old", *std::make_unique<UserManagerResponse>());
    user.OverwritePassword(Userpassword(user.GetPasswordHash(), DateTime(2027, 1, 1, 0, 0, 0, 0, 0, Kiv::DateTimeKind::Utc)), 5);
    SessionManagement management(userConfiguration, umConfiguration, configurationLock);
    management.AddAuthenticationProvider(LocalProvider());
    std::uint32_t token = 0;
    std::uint32_t penalty = 0;
    now = DateTime(2027, 3, 1, 0, 0, 0, 0, 0, Kiv::DateTimeKind::Utc);
    EXPECT_EQ(Login(management, "old", "secret", token, penalty), AuthenticationError::None);
    now = DateTime(2027, 4, 15, 0, 0, 0, 0, 0, Kiv::DateTimeKind::Utc);
    EXPECT_EQ(Login(management, "old", "secret", token, penalty), AuthenticationError::None);
    EXPECT_EQ(notifications.recorder.WithSuffix("PasswordPolicy.PasswordExpiringSoon").size(), 1u);
    now = DateTime(2027, 6, 1, 0, 0, 0, 0, 0, Kiv::DateTimeKind::Utc);
    EXPECT_EQ(Login(management, "old", "secret", token, penalty), AuthenticationError::UserPasswordExpired);
}

} // namespace
