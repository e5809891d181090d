#include "Kiv/System/Um/Internal/Config/ConfigUser.hpp"
#include "Kiv/System/Um/Internal/SessionList.hpp"
#include "Kiv/System/Um/Tests/RecordingNotificationSending.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace Kiv::System::Um::Internal;
using namespace Kiv::System::Um::Internal::Config;
using Kiv::DateTime;
using Kiv::String;

namespace
{

Userpassword At(std::int64_t seconds, const char* hash = "h")
{
    return Userpassword(hash, DateTime(DateTime::UnixEpochTicks + seconds * DateTime::TicksPerSecond, Kiv::DateTimeKind::Utc));
}

TEST(PasswordHistoryTest, InsertKeepsNewestFirstWithinTheLimit)
{
    PasswordHistory history({At(1), At(3), At(2)});
    EXPECT_EQ(history.GetNewest().GetTimepointSet().GetTicks(), At(3).GetTimepointSet().GetTicks());
    history.Insert(At(4), 3);
    EXPECT_EQ(history.Count(), 3u);
    EXPECT_EQ(history.GetOldest().GetTimepointSet().GetTicks(), At(2).GetTimepointSet().GetTicks());
    history.Insert(At(5), 0);
    EXPECT_TRUE(history.Empty());
    EXPECT_TRUE(history.GetNewest(3).empty());
    try
    {
        history.GetNewest();
        FAIL();
    }
    catch (const Kiv::System::Commons::InvalidOperationException& e)
    {
        EXPECT_EQ(e.GetMessage(), "Cannot get password from empty list");
    }
    const Userpassword entry = At(7);
    EXPECT_FALSE(entry.WasSetBefore(entry.GetTimepointSet()));
    EXPECT_FALSE(entry.WasSetAfter(entry.GetTimepointSet()));
    EXPECT_EQ(entry, Userpassword("h", DateTime(entry.GetTimepointSet().GetTicks(), Kiv::DateTimeKind::Unspecified)));
}

TEST(ConfigUserTest, PasswordChangesAndRoles)
{
    ConfigUser user("bob", "old", {"a"}, {});
    user.ChangePassword("new", 5);
    EXPECT_EQ(user.GetPasswordHash(), "new");
    EXPECT_FALSE(user.IsUsingDefaultPassword());
    EXPECT_EQ(user.GetPasswordHistory().GetNewest().GetHashedPassword(), "new");
    user.OverwritePassword("reset", 5);
    EXPECT_TRUE(user.IsUsingDefaultPassword());
    EXPECT_EQ(user.GetPasswordHistory().Count(), 2u);

    UserManagerResponse response = UserManagerResponse::NoError;
    EXPECT_THROW(user.AddRoleMembership("a", response), Kiv::System::Commons::ArgumentException);
    EXPECT_EQ(response, UserManagerResponse::UserAlreadyHasRole);
    EXPECT_THROW(user.RemoveRoleMembership("b", response), Kiv::System::Commons::ArgumentException);
    EXPECT_EQ(response, UserManagerResponse::UserDoesNotHaveRole);
    user.AddRoleMembership("b", response);
    EXPECT_EQ(user.GetRoles().back(), "b");
}

TEST(SessionListTest, IdentifiersDefaultSessionAndAgeing)
{
    Kiv::System::Um::Tests::NotificationsFixture notifications;
    SessionList list;
    list.CreateDefaultSession(PermissionSetList(), RoleList());
    std::set<std::uint32_t> tokens;
    std::set<String> ids;
    for (int i = 0; i < 50; ++i)
    {
        std::uint32_t penalty = 7;
        Session& session = list.CreateNewSesssion("u", penalty, 3000, 0, "o", 0);
        EXPECT_EQ(penalty, 0u);
        EXPECT_NE(session.GetSecurityToken(), 0u);
        tokens.insert(session.GetSecurityToken());
        ids.insert(session.GetSessionId());
    }
    EXPECT_EQ(tokens.size(), 50u);
    EXPECT_EQ(ids.size(), 50u);
    EXPECT_EQ(list.GetSessionById("").GetSecurityToken(), 0u);

    const std::uint32_t kept = *tokens.begin();
    EXPECT_TRUE(list.HandleSessionTimeout(1000).empty());
    EXPECT_TRUE(list.HandleSessionTimeout(1000).empty());
    std::uint32_t timeout = 0;
    list.GetSessionByToken(kept).Prolong(timeout);
    EXPECT_EQ(list.HandleSessionTimeout(1000).size(), 49u);
    EXPECT_EQ(list.Size(), 2u);

    const String id = list.GetSessionByToken(kept).GetSessionId();
    list.CloseSession(kept);
    EXPECT_THROW(list.GetSessionById(id), Kiv::System::Commons::ArgumentException);
    list.CloseSessionSilently(kept);
    EXPECT_EQ(list.Size(), 1u);

    std::uint32_t penalty = 0;
    list.CreateNewSesssion("zero", penalty, 0, 0, "o", 0);
    EXPECT_EQ(list.HandleSessionTimeout(1).size(), 1u);
}

} // namespace
