#include "Kiv/System/Um/Services/AuthenticationError.hpp"
#include "Kiv/System/Um/Services/ChannelInformation.hpp"
#include "Kiv/System/Um/Services/Internal/PolicyParameters.hpp"
#include "Kiv/System/Um/Services/Internal/UserPasswordInfo.hpp"

#include "Kiv/System/Rsc/Services/RscCodec.hpp"
#include "Kiv/System/Rsc/Tests/RscWireTestSupport.hpp"

#include <gtest/gtest.h>

#include <sstream>

using namespace Kiv::System::Um::Services;
using namespace Kiv::System::Um::Services::Internal;
using Kiv::System::Rsc::Services::Tests::Encode;
using Kiv::System::Rsc::Services::Tests::WireReader;
using Kiv::System::Rsc::Services::Tests::WireSettings;
using Kiv::System::Rsc::Services::RscWriter;

namespace
{

template <class T>
T RoundTrip(const T& value)
{
    const WireSettings settings;
    const auto bytes = Encode(settings, [&](RscWriter& w) { w.Write(value); });
    WireReader reader(bytes, settings);
    T result{};
    reader.Get().Read(result);
    EXPECT_TRUE(reader.Rest().empty());
    return result;
}

template <class T>
std::size_t Size(const T& value)
{
    return Encode(WireSettings{}, [&](RscWriter& w) { w.Write(value); }).size();
}

TEST(ServiceTypesTest, EnumWidthsOnTheWire)
{
    EXPECT_EQ(Size(FileSystemError::AccessDenied) - Size(UserManagerConfigError::ParseError), 3u);
    EXPECT_EQ(Size(AuthenticationError::TryAgainLater), Size(FileSystemError::AccessDenied));
    EXPECT_EQ(RoundTrip(UserManagerConfigError::ConfigLoadError), UserManagerConfigError::ConfigLoadError);
}

TEST(ServiceTypesTest, StructsRoundTripWithNestedStructs)
{
    Roleruleset ruleset;
    ruleset.RulesetName = "admin";
    ruleset.PasswordPolicy.MinCharCount = 10;
    ruleset.PasswordPolicy.AllowedASCIISymbols = "#!";
    ruleset.PasswordPolicy.PasswordIntervalType = PasswordPolicyInterval::Weeks;
    ruleset.ExpirationPolicy.DaysToWarning = 30;
    const Roleruleset back = RoundTrip(ruleset);
    EXPECT_EQ(back.RulesetName.ToString(), "admin");
    EXPECT_EQ(back.PasswordPolicy.MinCharCount, 10u);
    EXPECT_EQ(back.PasswordPolicy.AllowedASCIISymbols.ToString(), "#!");
    EXPECT_EQ(back.PasswordPolicy.PasswordIntervalType, PasswordPolicyInterval::Weeks);
    EXPECT_EQ(back.ExpirationPolicy.DaysToWarning, 30u);

    UserPasswordInfo info;
    info.TimeToExpire = -5;
    info.UserName = "bob";
    EXPECT_EQ(RoundTrip(info).TimeToExpire, -5);

    const SessionPolicyParameter session = RoundTrip(SessionPolicyParameter{});
    EXPECT_EQ(session.MaxSessionTimeMinutes, 0u);
    EXPECT_FALSE(session.IssueTimeoutToAdminUsers);

    ChannelInformation channel;
    channel.GatewayID = 7;
    channel.SecurityMode = static_cast<MessageSecurityMode>(3);
    EXPECT_EQ(RoundTrip(channel).SecurityMode, static_cast<MessageSecurityMode>(3));
}

TEST(ServiceTypesTest, TextForms)
{
    std::istringstream weeks("weeks");
    PasswordPolicyInterval interval = PasswordPolicyInterval::None;
    weeks >> interval;
    EXPECT_TRUE(weeks.fail());
    std::istringstream capital("Weeks");
    capital >> interval;
    EXPECT_EQ(interval, PasswordPolicyInterval::Weeks);

    std::ostringstream os;
    os << static_cast<MessageSecurityMode>(3);
    EXPECT_EQ(os.str(), "Signed|Encrypted");
    std::istringstream is("Signed, Encrypted");
    MessageSecurityMode mode = MessageSecurityMode::None;
    is >> mode;
    EXPECT_EQ(mode, static_cast<MessageSecurityMode>(3));
}

} // namespace
