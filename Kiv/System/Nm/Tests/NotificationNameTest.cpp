#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationName.hpp"
#include "Kiv/System/Nm/Tests/NotificationNameIdTestSupport.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Kiv::System::Nm::Internal::NotificationBroker::Tests
{

using Commons::InvalidOperationException;
using Commons::Tests::MessageOf;
using Nm::Tests::RawIds;

TEST(NotificationNameTest, ChildEntersParentAndNamesJoinWithTheSeparator)
{
    NotificationName top(NotificationNameId(1), "Kiv", nullptr);
    NotificationName middle(NotificationNameId(2), "Plc", top);
    NotificationName leaf(NotificationNameId(5), "StateChanged", &middle);

    EXPECT_EQ(".", NotificationName::GetSeparator());
    EXPECT_EQ("Kiv.Plc.StateChanged", leaf.GetFullName());
    EXPECT_EQ("Kiv", top.GetFullName());
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2, 5}), RawIds(leaf.GetAllIds()));
    EXPECT_EQ((std::vector<std::uint32_t>{1}), RawIds(top.GetAllIds()));
    EXPECT_TRUE(top.HasChildren());
    EXPECT_FALSE(leaf.HasChildren());
    EXPECT_EQ(&middle, &leaf.GetParent());
}

TEST(NotificationNameTest, TopLevelNodeHasNoParent)
{
    NotificationName top(NotificationNameId(7), "A", nullptr);
    EXPECT_FALSE(top.HasParent());
    EXPECT_EQ("GetParent: NotificationName has no parent. Id=7, name=A",
        MessageOf<InvalidOperationException>([&] { top.GetParent(); }));
}

TEST(NotificationNameTest, DestroyingDetachesFromParentAndChildren)
{
    auto top = std::make_unique<NotificationName>(NotificationNameId(1), "A", nullptr);
    auto middle = std::make_unique<NotificationName>(NotificationNameId(2), "B", top.get());
    NotificationName leaf(NotificationNameId(3), "C", middle.get());

    middle.reset();
    EXPECT_FALSE(top->HasChildren());
    EXPECT_FALSE(leaf.HasParent());
    EXPECT_EQ("C", leaf.GetFullName());

    // Parent first: the child must not reach back into the freed parent.
    auto child = std::make_unique<NotificationName>(NotificationNameId(4), "D", top.get());
    top.reset();
    EXPECT_FALSE(child->HasParent());
}

TEST(NotificationNameTest, RemoveChildRemovesEveryOccurrenceAndIgnoresStrangers)
{
    NotificationName top(NotificationNameId(1), "A", nullptr);
    NotificationName stranger(NotificationNameId(9), "X", nullptr);
    {
        NotificationName child(NotificationNameId(2), "B", top);
        top.AddChild(&child);
        top.RemoveChild(&stranger);
        EXPECT_TRUE(top.HasChildren());
        top.RemoveChild(&child);
        EXPECT_FALSE(top.HasChildren());
    }
    EXPECT_FALSE(top.HasChildren());
}

} // namespace Kiv::System::Nm::Internal::NotificationBroker::Tests
