#include "Kiv/System/Um/Internal/Ldap/LdapAuthenticationProvider.hpp"
#include "Kiv/System/Um/Internal/Ldap/LdapAuthenticator.hpp"
#include "Kiv/System/Um/Tests/RecordingNotificationSending.hpp"
#include "Kiv/System/Um/Tests/SlapdFixture.hpp"

#include "Kiv/System/Um.Commons/SessionInfo.hpp"

using namespace Kiv::System::Um::Internal::Ldap;
using Kiv::String;
using Kiv::System::Um::Commons::SessionInfo;
using Kiv::System::Um::Commons::UmAuthenticationResult;

namespace
{

class LdapAuthenticationProviderSystemTest : public Kiv::System::Um::Tests::SlapdSuite
{
protected:
    static LdapServerConfiguration Server(int port, const char* bindDN, const char* bindPassword)
    {
        LdapServerConfiguration c;
        c.SetHostname("127.0.0.1");
        c.SetPort(static_cast<std::uint16_t>(port));
        c.SetCipherList("");
        c.SetTimeout(std::chrono::seconds(10));
        c.SetBaseDN("ou=people,dc=example,dc=com");
        c.SetSearchFilter("(uid=$$USER$$)");
        c.SetBindDN(bindDN);
        c.SetBindPassword(bindPassword);
        c.AddGroupAttribute("businesscategory");
        c.SetGroupMappings({{"admins", "Admin"}, {"engineers", "Engineer"}});
        return c;
    }

    UmAuthenticationResult Login(const std::list<LdapServerConfiguration>& servers, const char* user,
        const char* password, SessionInfo::RoleNames& roles)
    {
        LdapConfiguration configuration;
        configuration.OverwriteServerConfig(servers);
        LdapAuthenticationProvider provider(configuration, mutex, String(slapd->dir), TrustList("ca"));
        SessionInfo session(SessionInfo::RoleNames{});
        const UmAuthenticationResult result = provider.AuthenticateUser(user, password, session);
        roles = session.GetRoles();
        return result;
    }

    std::mutex mutex;
    Kiv::System::Um::Tests::NotificationsFixture notifications;
};

TEST_F(LdapAuthenticationProviderSystemTest, SearchThenBindTriesTheNextServerOnlyWhenOneFails)
{
    const int unreachable = Kiv::System::Um::Tests::Slapd::FreePort();
    const auto good = Server(slapd->ldapPort, "cn=admin,dc=example,dc=com", "secret");
    const auto down = Server(unreachable, "cn=admin,dc=example,dc=com", "secret");
    SessionInfo::RoleNames roles;
    EXPECT_EQ(Login({down, good}, "alice", "alicepw", roles), UmAuthenticationResult::Success);
    EXPECT_EQ(roles, (SessionInfo::RoleNames{"Admin", "Engineer"}));
    EXPECT_EQ(notifications.recorder.WithSuffix("Ldap.ServerLoginFailed").size(), 1u);
    EXPECT_EQ(notifications.recorder.WithSuffix("Ldap.ServerLoggedIn").size(), 1u);

    // A rejected password ends the login: the unreachable server is not asked.
    notifications.recorder.Clear();
    EXPECT_EQ(Login({good, down}, "alice", "wrong", roles), UmAuthenticationResult::WrongPassword);
    EXPECT_EQ(Login({good, down}, "alice", "", roles), UmAuthenticationResult::WrongPassword);
    EXPECT_TRUE(notifications.recorder.WithSuffix("Ldap.ServerLoginFailed").empty());

    // Filter characters in the name are escaped, not interpreted.
    EXPECT_EQ(Login({good}, "a*", "alicepw", roles), UmAuthenticationResult::Failed);
    EXPECT_EQ(Login({Server(slapd->ldapPort, "cn=admin,dc=example,dc=com", "bad")}, "alice", "alicepw", roles),
        UmAuthenticationResult::Failed);
    EXPECT_EQ(Login({}, "alice", "alicepw", roles), UmAuthenticationResult::Failed);
}

// Pins that the direct-bind search covered the subtree with a size limit of
// 2, so a user whose entry has children could not log in.
TEST_F(LdapAuthenticationProviderSystemTest, DirectBindReadsTheUsersOwnEntry)
{
    const auto direct = Server(slapd->ldapPort, "uid=$$USER$$,ou=people,dc=example,dc=com", "");
    SessionInfo::RoleNames roles;
    EXPECT_EQ(Login({direct}, "bob", "bobpw", roles), UmAuthenticationResult::Success);
    EXPECT_TRUE(roles.empty());
    EXPECT_EQ(Login({direct}, "alice", "alicepw", roles), UmAuthenticationResult::Success);
    EXPECT_EQ(roles, (SessionInfo::RoleNames{"Admin", "Engineer"}));
    EXPECT_EQ(Login({direct}, "alice", "wrong", roles), UmAuthenticationResult::Failed);
    EXPECT_EQ(Login({direct}, "alice", "", roles), UmAuthenticationResult::Failed);
}

TEST(LdapAuthenticatorText, PlaceholdersAndDnValues)
{
    EXPECT_EQ(LdapAuthenticator::ReplacePlaceholder("(|(uid=$$USER$$)(cn=$$USER$$))", "a\\2ab"),
        "(|(uid=a\\2ab)(cn=a\\2ab))");
    EXPECT_EQ(LdapAuthenticator::EscapeDnValue("doe, john"), "doe\\, john");
    EXPECT_EQ(LdapAuthenticator::EscapeDnValue("#a+b;c<d>e\"f\\ "), "\\#a\\+b\\;c\\<d\\>e\\\"f\\\\\\ ");
    EXPECT_EQ(LdapAuthenticator::EscapeDnValue(" a#"), "\\ a#");
}

} // namespace
