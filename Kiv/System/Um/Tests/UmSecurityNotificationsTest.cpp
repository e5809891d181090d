#include "Kiv/System/Um/Tests/RecordingNotificationSending.hpp"

#include "Kiv/System/Security/SecurityContext.hpp"

#include <gtest/gtest.h>

using namespace Kiv::System::Um;
using Kiv::String;

namespace
{

TEST(UmSecurityNotificationsTest, RegistersAllNamesAndFormatsMessages)
{
    Tests::NotificationsFixture fixture;
    auto& notifications = Kiv::Singleton<Internal::UmSecurityNotifications>::GetInstance();
    EXPECT_EQ(fixture.recorder.RegisteredCount(), 54u);

    notifications.SendUserAddedNotification("bob");
    const auto added = fixture.recorder.WithSuffix("UserAdded");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].message, "User bob added. Current Security Token: 00000000");
    EXPECT_EQ(added[0].info.GetInfo("token"), "00000000");

    notifications.SendSessionClosedNotification(42, 3, false);
    notifications.SendSessionClosedNotification(42, 2, true);
    const auto closed = fixture.recorder.WithSuffix("SessionClosed");
    ASSERT_EQ(closed.size(), 2u);
    // The token itself never travels: its tag stands in its place.
    const String tag = Internal::UmSecurityNotifications::TokenText(42);
    EXPECT_EQ(tag.size(), 8u);
    EXPECT_EQ(closed[0].message.find("0000002A"), String::npos);
    EXPECT_EQ(closed[0].message, "Session with security Token " + tag + " was closed , currently are 3 sessions active");
    EXPECT_EQ(closed[1].message,
        "Session with security Token " + tag + " was closed due to timeout, currently are 2 sessions active");

    notifications.SendConfigurationWarning("text with {0}");
    EXPECT_EQ(fixture.recorder.WithSuffix("Configuration.Warning").at(0).message, "text with {0}");

    notifications.SendOnLdapConfigChangeNotification("/p", Services::Internal::UserManagerConfigError::ParseError);
    const auto failed = fixture.recorder.WithSuffix("Ldap.ConfigFailed");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].info.GetInfo("error"), "ParseError");

    notifications.SendOnSetSystemUseNotification(Services::Internal::FileSystemError::AccessDenied);
    EXPECT_EQ(fixture.recorder.WithSuffix("SetSystemUseNotificationFailed").at(0).info.GetInfo("error"), "AccessDenied");
}

TEST(UmSecurityNotificationsTest, CurrentTokenComesFromTheServedCall)
{
    Tests::NotificationsFixture fixture;
    auto& notifications = Kiv::Singleton<Internal::UmSecurityNotifications>::GetInstance();
    const Kiv::System::Security::SecurityToken token = 0x1234;
    {
        Kiv::System::Security::SecurityContext context(token);
        EXPECT_EQ(notifications.GetCurrentSecurityToken(), 0x1234u);
        notifications.SendPasswordChangedNotification("bob");
    }
    EXPECT_EQ(notifications.GetCurrentSecurityToken(), 0u);
    EXPECT_EQ(fixture.recorder.WithSuffix("PasswordChanged").at(0).info.GetInfo("token"),
        Internal::UmSecurityNotifications::TokenText(0x1234));
}

} // namespace
