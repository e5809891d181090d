#include "Kiv/System/Um/Internal/Config/PolicyConfig/PasswordPolicy.hpp"
#include "Kiv/System/Um/Internal/Sha256Crypt.hpp"
#include "Kiv/System/Um/Internal/UmHelperFunctions.hpp"
#include "Kiv/System/Um/Tests/RecordingNotificationSending.hpp"
#include "Kiv/System/Um/Tests/XmlTestSupport.hpp"

#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"

#include <gtest/gtest.h>

using namespace Kiv::System::Um::Internal;
using namespace Kiv::System::Um::Internal::Config;
using namespace Kiv::System::Um::Internal::Config::PolicyConfig;
using Kiv::DateTime;
using Kiv::String;
using Kiv::System::Um::Tests::MessageOf;

namespace
{

class PasswordPolicyTest : public ::testing::Test
{
protected:
    Kiv::System::Um::Tests::NotificationsFixture notifications;

    static PasswordPolicyParameter::Rsc Params()
    {
        PasswordPolicyParameter::Rsc p = PasswordPolicyParameter::CreateDefaultPasswordParameter().GetRscParameter();
        p.MinCharCount = 0;
        return p;
    }
};

struct ComplianceCase
{
    const char* name;
    std::function<void(PasswordPolicyParameter::Rsc&)> configure;
    const char* password;
    UserManagerResponse expected;
};

TEST_F(PasswordPolicyTest, ComplianceTable)
{
    using R = UserManagerResponse;
    const ComplianceCase cases[] = {
        {"default seven digits", [](auto& p) { p.MinCharCount = 8; }, "1234567", R::PasswordTooShort},
        {"default eight digits", [](auto& p) { p.MinCharCount = 8; }, "12345678", R::NoError},
        {"eight two-byte characters", [](auto& p) { p.MinCharCount = 8; },
            "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4", R::NoError},
        {"all off accepts empty", [](auto&) {}, "", R::NoError},
        {"length before ascii", [](auto& p) { p.MinCharCount = 8; p.MinASCIICount = 3; }, "12", R::PasswordTooShort},
        {"mixed case passes digits", [](auto& p) { p.MinMixedCharCount = 2; }, "1234", R::NoError},
        {"username before blocklist",
            [](auto& p) { p.UsernameBlocked = true; p.CheckBlockList = true; }, "xxalicexx", R::PasswordContainsUsername},
        {"symbols", [](auto& p) { p.MinSymbolCount = 2; }, "ab#", R::TooFewSymbols},
        {"changes 0 never allowed",
            [](auto& p) { p.PasswordChangeableInInterval = true; p.AllowedPasswordChanges = 0; }, "x",
            R::PasswordChangedTooOften},
    };
    for (const auto& c : cases)
    {
        PasswordPolicyParameter::Rsc p = Params();
        c.configure(p);
        PasswordPolicy policy{PasswordPolicyParameter(p)};
        policy.SetBlockList({"xxalicexx"});
        const ConfigUser user("alice", "", {}, {});
        EXPECT_EQ(policy.VerifyCompliance(user, c.password), c.expected) << c.name;
    }
}

TEST_F(PasswordPolicyTest, EmptyBlocklistWarnsAndPasses)
{
    PasswordPolicyParameter::Rsc p = Params();
    p.CheckBlockList = true;
    const PasswordPolicy policy{PasswordPolicyParameter(p)};
    EXPECT_EQ(policy.VerifyCompliance(ConfigUser("bob", "", {}, {}), "pw"), UserManagerResponse::NoError);
    EXPECT_EQ(notifications.recorder.WithSuffix("PasswordPolicy.EmptyBlocklist").size(), 1u);
}

TEST_F(PasswordPolicyTest, ChangeIntervalCountsPasswordsStrictlyInside)
{
    PasswordPolicyParameter::Rsc p = Params();
    p.PasswordChangeableInInterval = true;
    p.AllowedPasswordChanges = 3;
    const PasswordPolicy policy{PasswordPolicyParameter(p)};
    const DateTime now(2030, 1, 1, 0, 0, 0, 0, 0, Kiv::DateTimeKind::Utc);
    const auto daysBefore = [&](int days) {
        return Userpassword("h", DateTime(now.GetTicks() - days * DateTime::TicksPerDay, Kiv::DateTimeKind::Utc));
    };
    EXPECT_FALSE(policy.PasswordInIntervalChangeable({daysBefore(1), daysBefore(2), daysBefore(3)}, now));
    EXPECT_TRUE(policy.PasswordInIntervalChangeable({daysBefore(1), daysBefore(2)}, now));
    EXPECT_TRUE(policy.PasswordInIntervalChangeable({daysBefore(1), daysBefore(2), daysBefore(30)}, now));
    // An interval of 255 years reaches before 1970: computed in 64 bits, not wrapped.
    p.PasswordIntervalType = PasswordPolicyParameter::Interval::Years;
    p.PasswordIntervalCount = 255;
    const PasswordPolicy longPolicy{PasswordPolicyParameter(p)};
    EXPECT_FALSE(longPolicy.PasswordInIntervalChangeable({daysBefore(1), daysBefore(2), daysBefore(5000)}, now));
}

TEST_F(PasswordPolicyTest, HistoryLengthIsAtLeastThree)
{
    PasswordPolicyParameter::Rsc p = Params();
    p.ReusedPasswordsBlocked = true;
    p.ReusedGenerations = 1;
    EXPECT_EQ(PasswordPolicy(PasswordPolicyParameter(p)).GetPasswordHistoryLength(), 3u);
    p.PasswordChangeableInInterval = true;
    p.AllowedPasswordChanges = 7;
    EXPECT_EQ(PasswordPolicy(PasswordPolicyParameter(p)).GetPasswordHistoryLength(), 7u);
}

// Service values the policy file cannot hold (8-bit counts, an unknown
// interval) were taken and became other values when read back; they are
// refused now.
TEST_F(PasswordPolicyTest, ValuesTheFileCannotHoldAreRefused)
{
    PasswordPolicyParameter::Rsc p = Params();
    EXPECT_TRUE(PasswordPolicyParameter::IsValidParameter(p));
    p.MinCharCount = 256;
    EXPECT_FALSE(PasswordPolicyParameter::IsValidParameter(p));
    EXPECT_THROW(PasswordPolicyParameter{p}, Kiv::System::Commons::ArgumentOutOfRangeException);
    p = Params();
    p.PasswordIntervalType = PasswordPolicyParameter::Interval::None;
    EXPECT_FALSE(PasswordPolicyParameter::IsValidParameter(p));
    p = Params();
    p.ReusedGenerations = 300;
    EXPECT_FALSE(PasswordPolicyParameter::IsValidParameter(p));
}

String PolicyXml(const String& minimumLength, const String& changeInterval = R"(<ChangeInterval enabled="false" type="days" intervalCount="30" allowedChanges="3"/>)",
    const String& reuse = R"(<BlockReusedPasswords enabled="false"/>)")
{
    return R"(<PasswordPolicy>)" + reuse + R"(<BlockUsernameInPassword enabled="false"/>
      <UsePasswordBlocklist enabled="false"/>)" + changeInterval + minimumLength + R"(
      <ASCIIRule enabled="false"/><MixedCaseRule enabled="false"/><NumbersRule enabled="false"/>
      <SymbolRule enabled="false" allowedSymbols="#"/><UnicodeRule enabled="false"/></PasswordPolicy>)";
}

TEST_F(PasswordPolicyTest, XmlReadingTable)
{
    struct Case
    {
        String xml;
        const char* error; // "" for success
    };
    const Case cases[] = {
        {PolicyXml(R"(<MinimumLength enabled="false"/>)"), ""},
        {PolicyXml(R"(<MinimumLength enabled="true" minChars="255"/>)"), ""},
        // 256 was read as a 32-bit count and became 0 in the 8-bit validator.
        {PolicyXml(R"(<MinimumLength enabled="true" minChars="256"/>)"), "256"},
        {PolicyXml(R"(<MinimumLength enabled="true"/>)"), "GetAttributeValue failed for mandatory attribute: minChars"},
        {PolicyXml(R"(<MinimumLength enabled="false"/>)", R"(<ChangeInterval enabled="false" type="days" intervalCount="30"/>)"),
            "allowedChanges"},
        {PolicyXml(R"(<MinimumLength enabled="false"/>)", R"(<ChangeInterval enabled="false" type="Days" intervalCount="30" allowedChanges="3"/>)"),
            "Parseerror in StringToIntervalType"},
        {PolicyXml(R"(<MinimumLength enabled="false"/>)", R"(<ChangeInterval enabled="false" type="days" intervalCount="30" allowedChanges="3"/>)",
             R"(<BlockReusedPasswords enabled="true" generationCount="256"/>)"),
            "256"},
        {PolicyXml(""), "Missing XML element 'MinimumLength'"},
    };
    for (const auto& c : cases)
    {
        PasswordPolicy policy;
        const String message = MessageOf([&] { Kiv::System::Um::Tests::ReadFromString("PasswordPolicy", policy, c.xml); });
        if (*c.error == '\0')
        {
            EXPECT_EQ(message, "") << c.xml;
        }
        else
        {
            EXPECT_NE(message.find(c.error), String::npos) << message;
        }
    }
}

TEST_F(PasswordPolicyTest, DefaultSetWritesAndReadsBack)
{
    Kiv::System::Um::Tests::TemporaryFolder folder;
    PasswordPolicy written;
    Kiv::System::Commons::Xml::XmlConfigDocument document("Root", written);
    document.Save(folder.File("p.xml"));
    const String text = Kiv::System::Um::Tests::TemporaryFolder::Read(folder.File("p.xml"));
    EXPECT_NE(text.find(R"(<BlockReusedPasswords enabled="false" generationCount="3"/>)"), String::npos) << text;
    EXPECT_NE(text.find(R"(<ASCIIRule enabled="false" minChars="0"/>)"), String::npos) << text;

    // The reader stands inside the root when PasswordPolicy::ReadXml runs: a
    // document whose root is the policy element itself.
    const auto start = text.find("<PasswordPolicy>");
    const auto end = text.find("</PasswordPolicy>");
    ASSERT_NE(start, String::npos);
    PasswordPolicy read;
    Kiv::System::Um::Tests::ReadFromString("PasswordPolicy", read, text.substr(start, end + 17 - start));
    const auto p = read.GetParameterObject();
    EXPECT_EQ(p.ReusedGenerations(), 0u);
    EXPECT_EQ(p.MinCharCount(), 8u);
    EXPECT_EQ(p.AllowedASCIISymbols(), PasswordPolicyParameter::DefaultSymbols);
    EXPECT_EQ(p.GetPasswordIntervalCount(), 30u);
}

} // namespace
