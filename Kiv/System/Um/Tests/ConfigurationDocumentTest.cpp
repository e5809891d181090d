#include "Kiv/System/Um/Internal/Config/UmConfiguration.hpp"
#include "Kiv/System/Um/Internal/Config/UserList.hpp"
#include "Kiv/System/Um/Internal/Settings/UmSettings.hpp"
#include "Kiv/System/Um/Tests/RecordingNotificationSending.hpp"
#include "Kiv/System/Um/Tests/XmlTestSupport.hpp"

#include "Kiv/System/Commons/Xml/MultiXmlConfigDocument.hpp"

#include <gtest/gtest.h>

using namespace Kiv::System::Um::Internal::Config;
using namespace Kiv::System::Um::Internal::Config::PolicyConfig;
using Kiv::String;
using Kiv::System::Um::Tests::MessageOf;
using Kiv::System::Um::Tests::TemporaryFolder;

namespace
{

const char* const rulesetXml = R"(<Roleruleset><Metadata name="{0}"/>
  <ExpirationPolicy enabled="true" lockUserOnExpiration="false" daysToExpiration="90" daysToRemindPasswordChange="10"/>
  <PasswordPolicy><BlockReusedPasswords enabled="false"/><BlockUsernameInPassword enabled="false"/>
  <UsePasswordBlocklist enabled="false"/><ChangeInterval enabled="false" type="days" intervalCount="30" allowedChanges="3"/>
  <MinimumLength enabled="true" minChars="12"/><ASCIIRule enabled="false"/><MixedCaseRule enabled="false"/>
  <NumbersRule enabled="false"/><SymbolRule enabled="false" allowedSymbols="#"/><UnicodeRule enabled="false"/></PasswordPolicy>
  </Roleruleset>)";

String Ruleset(const char* name)
{
    return String::Format(rulesetXml, name);
}

const char* const sessionXml =
    R"(<SessionPolicy timeoutInitial="10" timeoutIncrement="5" timeoutMaximum="20" maxConcurrentSessions="3" maxSessionTime="0" issueTimeoutToAdminUsers="true"/>)";

class ConfigurationDocumentTest : public ::testing::Test
{
protected:
    Kiv::System::Um::Tests::NotificationsFixture notifications;
    TemporaryFolder folder;

    String Document(const String& content) { return "<UmConfigurationDocument>" + content + "</UmConfigurationDocument>"; }
};

TEST_F(ConfigurationDocumentTest, FirstPolicyElementMustBeCompleteLaterIncompleteOnesLeaveNoTrace)
{
    const String incomplete = "<PolicyConfiguration><Rulesets>" + Ruleset("default") +
                              "</Rulesets><PasswordBlockList><Entry value=\"x\"/></PasswordBlockList></PolicyConfiguration>";
    {
        UmConfiguration configuration;
        const String message = MessageOf([&] {
            UmConfigDocument document("UmConfigurationDocument", configuration);
            document.Load(folder.Write("first.xml", Document(incomplete)), "");
        });
        EXPECT_NE(message.find("Failed to parse the first Policyconfiguation file, stopping further parsing."), String::npos)
            << message;
    }
    UmConfiguration configuration;
    const String complete = "<Includes><Include path=\"later.xml\"/></Includes><PolicyConfiguration><Rulesets>" +
                            Ruleset("default") + "</Rulesets><PasswordBlockList><Entry value=\"bad\"/></PasswordBlockList>" +
                            sessionXml + "</PolicyConfiguration>";
    folder.Write("later.xml", Document(incomplete));
    UmConfigDocument document("UmConfigurationDocument", configuration);
    document.Load(folder.Write("main.xml", Document(complete)), "");
    const auto& policy = configuration.GetPolicyConfiguration();
    EXPECT_TRUE(policy.IsLoaded());
    EXPECT_EQ(policy.GetBlocklist(), std::vector<String>{"bad"});
    EXPECT_EQ(policy.GetSessionPolicy()->GetMaxConcurrentSessions(), 3u);
    // [built-in admin, default as read]
    ASSERT_EQ(policy.GetRulesets().Size(), 2u);
    EXPECT_EQ(policy.GetRulesets().GetRulesets().front().GetRulesetName(), "admin");
    EXPECT_EQ(policy.GetDefaultRuleset()->GetPasswordPolicy()->GetParameterObject().MinCharCount(), 12u);
    EXPECT_EQ(policy.GetDefaultRuleset()->GetPasswordPolicy()->GetBlockList(), std::vector<String>{"bad"});
}

TEST_F(ConfigurationDocumentTest, UnknownRulesetDroppedWithNotificationAndSaveReadsBack)
{
    UmConfiguration configuration;
    UmConfigDocument document("UmConfigurationDocument", configuration);
    document.Load(folder.Write("main.xml",
                      Document("<PolicyConfiguration><Rulesets>" + Ruleset("operator") + Ruleset("default") +
                               Ruleset("default") + "</Rulesets><PasswordBlockList/>" + sessionXml +
                               "</PolicyConfiguration>")),
        "");
    EXPECT_EQ(notifications.recorder.WithSuffix("PasswordPolicy.ConfigInvalid").size(), 1u);
    EXPECT_EQ(configuration.GetPolicyConfiguration().GetRulesets().Size(), 2u);

    auto& policy = configuration.GetPolicyConfiguration();
    ASSERT_TRUE(policy.TrySaveToFile(folder.File("saved.xml")));
    const String text = TemporaryFolder::Read(folder.File("saved.xml"));
    EXPECT_NE(text.find(R"(<Entry value=""/>)"), String::npos) << text;

    UmConfiguration reread;
    UmConfigDocument second("UmConfigurationDocument", reread);
    second.Load(folder.File("saved.xml"), "");
    EXPECT_TRUE(reread.GetPolicyConfiguration().GetBlocklist().empty());
    EXPECT_EQ(reread.GetPolicyConfiguration().GetDefaultRuleset()->GetExpirationPolicy()->GetParameterObject().DaysToExpiration(),
        90u);
}

TEST_F(ConfigurationDocumentTest, BrokenFileOutsideTheSettingsFolderIsExcluded)
{
    TemporaryFolder elsewhere;
    const String broken = elsewhere.Write("broken.xml", Document("<RoleList><Role/></RoleList>"));
    UmConfiguration configuration;
    UmConfigDocument document("UmConfigurationDocument", configuration);
    const String main = folder.Write("main.xml",
        Document("<Includes><Include path=\"" + broken + "\"/></Includes><RoleList><Role rolename=\"a\"/><Role rolename=\"A\"/><Role rolename=\"a\"/></RoleList>"));
    document.Load(main, folder.File("Um.settings"));
    EXPECT_EQ(configuration.GetRoleList().Size(), 2u);
    EXPECT_EQ(notifications.recorder.WithSuffix("Configuration.Warning").size(), 1u);

    UmConfiguration inside;
    UmConfigDocument strict("UmConfigurationDocument", inside);
    const String brokenInside = folder.Write("broken.xml", Document("<RoleList><Role/></RoleList>"));
    EXPECT_NE(MessageOf([&] { strict.Load(brokenInside, folder.File("Um.settings")); }).find("rolename"), String::npos);
}

TEST_F(ConfigurationDocumentTest, MismatchWarningsAndPolicyFallback)
{
    UmConfiguration configuration;
    UmConfigDocument document("UmConfigurationDocument", configuration);
    document.Load(folder.Write("main.xml",
                      Document(R"(<RoleList><Role rolename="admin"/></RoleList><PermissionDatabase>
                          <PermissionSet role="admin"/><PermissionSet role="ghost"/><PermissionSet id="base"/>
                          </PermissionDatabase>)")),
        "");
    configuration.CheckForRolePermissionMismatch();
    const auto warnings = notifications.recorder.WithSuffix("Configuration.Warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message, "A PermissionSet was defined for the unlisted role 'ghost'");

    configuration.CheckAndFixInvalidPolicyConfig();
    EXPECT_EQ(notifications.recorder.WithSuffix("PasswordPolicy.ConfigInvalid").size(), 0u);
}

TEST_F(ConfigurationDocumentTest, HundredAndOneUsersLoadAsHundred)
{
    String users;
    for (int i = 0; i < 101; ++i)
    {
        users += String::Format(R"(<User UserName="u{0}" PasswordHash=""/>)", i);
    }
    UserConfiguration configuration;
    Kiv::System::Commons::Xml::MultiXmlConfigDocument document("UmUserConfigDocument", configuration);
    document.Load(folder.Write("users.xml",
        R"(<UmUserConfigDocument><UserList>)" + users +
            R"(</UserList><UserAuthentication isrequired="0"/></UmUserConfigDocument>)"));
    EXPECT_EQ(configuration.GetUserList().size(), 100u);
    EXPECT_TRUE(configuration.GetUserList().getUserByName("u99"));
    EXPECT_FALSE(configuration.GetUserList().getUserByName("u100"));
    // The rest of the document is read normally.
    EXPECT_FALSE(configuration.GetUserAuthenticationFlag().GetFlag());

    Kiv::System::Um::Internal::UserManagerResponse response{};
    EXPECT_THROW(configuration.GetUserList().addUser(ConfigUser("u1", "", {}, {}), response), Kiv::Exception);
    EXPECT_EQ(response, Kiv::System::Um::Internal::UserManagerResponse::UserAlreadyExists);
    EXPECT_THROW(configuration.GetUserList().addUser(ConfigUser("new", "", {}, {}), response), Kiv::Exception);
    EXPECT_EQ(response, Kiv::System::Um::Internal::UserManagerResponse::UserLimitReached);
}

TEST_F(ConfigurationDocumentTest, UserElementRoundTrip)
{
    UserConfiguration configuration;
    Kiv::System::Commons::Xml::MultiXmlConfigDocument document("UmUserConfigDocument", configuration);
    document.Load(folder.Write("users.xml", R"(<UmUserConfigDocument><UserList>
        <User UserName="bob" PasswordHash="$5$s$h"><MemberOf rolename="r"/><MemberOf rolename="r"/>
          <PasswordHistory hash="" setDate="2001-01-01T00:00:00.000000"/>
          <PasswordHistory hash="$5$s$h" setDate="2024-05-06T07:08:09.000010"/><Unknown/></User>
      </UserList></UmUserConfigDocument>)"));
    auto user = configuration.GetUserList().getUserByName("bob");
    ASSERT_TRUE(user);
    EXPECT_TRUE(user->IsUsingDefaultPassword());
    EXPECT_FALSE(user->IsUserLocked());
    EXPECT_EQ(user->GetRoles().size(), 2u);
    Kiv::System::Um::Internal::UserManagerResponse response{};
    user->RemoveRoleMembership("r", response);
    EXPECT_TRUE(user->HasRole("r"));
    EXPECT_FALSE(user->HasRole("R"));
    const auto history = user->GetPasswordHistory();
    ASSERT_EQ(history.Count(), 2u);
    // The entry without a hash keeps the time of reading, newer than 2024.
    EXPECT_EQ(history.GetOldest().GetHashedPassword(), "$5$s$h");
}

TEST(UsernameTest, ValidationTable)
{
    using Kiv::System::Um::Internal::UserManagerResponse;
    const struct
    {
        String name;
        bool valid;
    } cases[] = {
        {String(63, 'a'), true}, {String(64, 'a'), false}, {"", false}, {"a\\b", false}, {"(a", false}, {"a)", false},
        {"$a", false}, {"a b.c-d_e@f*g", true}, {String(62, 'x'), true},
        // Names that broke the operating system's databases or paths.
        {"a:b", false}, {"a/b", false}, {"..", false}, {".", false}, {"a\nb", false}, {"-a", false}, {"a\tb", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Validators::ValidateUsername(c.name) == UserManagerResponse::NoError, c.valid) << c.name;
    }
    String utf8;
    for (int i = 0; i < 31; ++i)
    {
        utf8 += "\xC3\xA4";
    }
    EXPECT_EQ(Validators::ValidateUsername(utf8), UserManagerResponse::NoError);
    EXPECT_EQ(Validators::ValidateUsername(utf8 + "\xC3\xA4"), UserManagerResponse::InvalidUsername);
    EXPECT_TRUE(Validators::IsPortableUsername("admin_1.x-y"));
    EXPECT_FALSE(Validators::IsPortableUsername("a b"));
    EXPECT_FALSE(Validators::IsPortableUsername(utf8));
}

TEST(UmSettingsTest, RequiredElementsAndDefaults)
{
    TemporaryFolder folder;
    using Kiv::System::Um::Internal::Settings::UmSettings;
    const auto load = [&](const String& content, UmSettings& settings) {
        Kiv::System::Commons::Xml::XmlConfigDocument document("UmSettingsDocument", settings);
        document.Load(folder.Write("Um.settings", "<UmSettingsDocument>" + content + "</UmSettingsDocument>"));
    };
    UmSettings onlyUm;
    EXPECT_NE(MessageOf([&] { load(R"(<UmSettings userConfigurationFile="u.xml"/>)", onlyUm); })
                  .find("Missing XML element 'ConfigSettings'"),
        String::npos);
    UmSettings noUser;
    EXPECT_NE(MessageOf([&] { load(R"(<ConfigSettings path="c.xml"/><UmSettings ldapConfigurationFile="l"/>)", noUser); })
                  .find("userConfigurationFile"),
        String::npos);
    UmSettings settings;
    load(R"(<ConfigSettings path="c.xml"/><UmSettings userConfigurationFile="u.xml" passwordHashRounds="20000"/>)", settings);
    EXPECT_EQ(settings.GetTempDir(), "/tmp");
    EXPECT_FALSE(settings.GetAuthenticationIsDeactivatable());
    EXPECT_EQ(settings.GetPasswordHashRounds(), 20000u);
    EXPECT_NE(settings.GetUserConfigurationFile().find("u.xml"), String::npos);
}

} // namespace
