#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationNameRepository.hpp"
#include "Kiv/System/Nm/Tests/NotificationNameIdTestSupport.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::System::Nm::Internal::NotificationBroker::Tests
{

using Commons::InvalidOperationException;
using Commons::Tests::MessageOf;
using Nm::Tests::RawIds;

namespace
{

NotificationNameId Id(std::uint32_t value)
{
    return NotificationNameId(value);
}

class NotificationNameRepositoryTest : public Ve::Tests::VeTest
{
protected:
    void SetUp() override
    {
        VeTest::SetUp();
        this->repository = std::make_unique<NotificationNameRepository>();
    }

    void TearDown() override
    {
        // The repository's mutexes are service objects of the layer.
        this->repository.reset();
        VeTest::TearDown();
    }

    std::unique_ptr<NotificationNameRepository> repository;
};

} // namespace

TEST_F(NotificationNameRepositoryTest, PrefixesBecomeNodesWithTheirOwnIds)
{
    NotificationNameRepository& names = *this->repository;
    EXPECT_EQ(Id(3), names.Add("A.B.C"));
    EXPECT_EQ(Id(1), names.GetId("A"));
    EXPECT_EQ(Id(2), names.GetId("A.B"));
    EXPECT_EQ(Id(4), names.Add("A.B.D"));
    EXPECT_EQ(Id(2), names.AddOrGetId("A.B"));
    EXPECT_FALSE(names.Contains(Id(5)));
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2, 4}), RawIds(names.GetMatchingIds(Id(4))));
    EXPECT_EQ((std::vector<std::uint32_t>{1}), RawIds(names.GetMatchingIds(Id(1))));
    EXPECT_EQ("A.B.D", names.GetFullName(Id(4)));
    EXPECT_TRUE(names.HasChildren(Id(2)));
    EXPECT_FALSE(names.HasChildren(Id(4)));
    EXPECT_TRUE(names.HasParent(Id(4)));
    EXPECT_FALSE(names.HasParent(Id(1)));
    EXPECT_EQ(Id(5), names.AddOrGetId("B"));
}

// How a string is split at every separator: what nodes it creates, under which
// strings they are found and what their full names are.
TEST_F(NotificationNameRepositoryTest, SplittingAtEverySeparator)
{
    struct Case
    {
        std::string added;
        std::vector<std::string> foundUnder; // in id order, from 1
        std::vector<std::string> fullNames;
        std::vector<std::uint32_t> matchingIdsOfLast;
    };
    const std::vector<Case> cases = {
        {"A", {"A"}, {"A"}, {1}},
        {"A..B", {"A", "A.", "A..B"}, {"A", "A.", "A..B"}, {1, 2, 3}},
        {"A.", {"A", "A."}, {"A", "A."}, {1, 2}},
        // A leading separator gives an empty parent name: a top-level node
        // "A" found under ".A" only.
        {".A", {".A"}, {"A"}, {1}},
        {"", {""}, {""}, {1}},
        // Every key begins with the separator here, so no key is a full name.
        {"..", {".", ".."}, {"", "."}, {1, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.added);
        NotificationNameRepository names;
        const NotificationNameId last = names.Add(c.added);
        EXPECT_EQ(Id(static_cast<std::uint32_t>(c.foundUnder.size())), last);
        for (std::size_t i = 0; i < c.foundUnder.size(); ++i)
        {
            EXPECT_EQ(Id(static_cast<std::uint32_t>(i + 1)), names.GetId(c.foundUnder[i]));
            EXPECT_EQ(c.fullNames[i], names.GetFullName(Id(static_cast<std::uint32_t>(i + 1))).c_str());
        }
        EXPECT_EQ(c.matchingIdsOfLast, RawIds(names.GetMatchingIds(last)));
        EXPECT_FALSE(names.Contains(Id(static_cast<std::uint32_t>(c.foundUnder.size() + 1))));
    }
}

TEST_F(NotificationNameRepositoryTest, LeadingSeparatorNameIsNotFoundUnderItsFullName)
{
    NotificationNameRepository& names = *this->repository;
    names.Add(".A");
    EXPECT_TRUE(names.Contains(String(".A")));
    EXPECT_FALSE(names.Contains(String("A")));
    EXPECT_EQ(Id(2), names.Add("A"));
}

TEST_F(NotificationNameRepositoryTest, FailuresNameTheRepositoryAndChangeNothing)
{
    NotificationNameRepository& names = *this->repository;
    names.Add("A.B.C");
    const std::string unknownId = "NotificationNameRepository: Repository does not contain id=99";
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { names.Add("A"); }, "NotificationNameRepository: Tried to add duplicate notification name: A"},
        {[&] { names.Add("A.B.C"); }, "NotificationNameRepository: Tried to add duplicate notification name: A.B.C"},
        {[&] { names.GetId("A.B.X"); },
            "NotificationNameRepository: tried to query unknown notification name: A.B.X"},
        {[&] { names.GetFullName(Id(99)); }, unknownId},
        {[&] { names.HasChildren(Id(99)); }, unknownId},
        {[&] { names.HasParent(Id(99)); }, unknownId},
        {[&] { names.GetMatchingIds(Id(99)); }, unknownId},
        {[&] { names.Remove(Id(99)); }, unknownId},
        {[&] { names.GetFullName(Id(0)); }, "NotificationNameRepository: Repository does not contain id=0"},
        {[&] { names.Remove(Id(2)); }, "NotificationNameRepository: Tried to remove id=2, but it has children!"},
    };
    for (const auto& [call, message] : cases)
    {
        EXPECT_EQ(message, MessageOf<InvalidOperationException>(call));
    }
    EXPECT_EQ(Id(1), names.AddOrGetId("A"));
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2, 3}), RawIds(names.GetMatchingIds(Id(3))));
    EXPECT_EQ(Id(4), names.Add("D"));
}

TEST_F(NotificationNameRepositoryTest, RemovedNamesLeaveTheTreeAndTheirIdsAreNotReused)
{
    NotificationNameRepository& names = *this->repository;
    names.Add("A.B");
    names.Add("A.C");
    names.Remove(Id(2));
    EXPECT_TRUE(names.HasChildren(Id(1)));
    names.Remove(Id(3));
    EXPECT_FALSE(names.HasChildren(Id(1)));
    EXPECT_FALSE(names.Contains(String("A.B")));
    EXPECT_FALSE(names.Contains(Id(2)));
    names.Remove(Id(1));
    EXPECT_FALSE(names.Contains(String("A")));

    EXPECT_EQ(Id(5), names.Add("A.B"));
    EXPECT_EQ(Id(4), names.GetId("A"));
    EXPECT_EQ((std::vector<std::uint32_t>{4, 5}), RawIds(names.GetMatchingIds(Id(5))));
}

TEST_F(NotificationNameRepositoryTest, RemovingALeadingSeparatorNameFreesItsString)
{
    NotificationNameRepository& names = *this->repository;
    const NotificationNameId id = names.Add(".A");
    names.Remove(id);
    EXPECT_FALSE(names.Contains(String(".A")));
    EXPECT_EQ(Id(2), names.Add(".A"));
}

// Regression: names were never removed and any caller could add new ones, so
// the tree grew without limit; an addition beyond the maximum now fails whole,
// leaving no prefixes behind.
TEST_F(NotificationNameRepositoryTest, TreeIsBoundedAndAFailedAdditionLeavesNoPrefixes)
{
    NotificationNameRepository names(5);
    EXPECT_EQ(5u, names.GetMaximumNameCount());
    names.Add("A.B.C");
    names.Add("A.B.D");
    const std::string full =
        "NotificationNameRepository: Cannot add notification name {0}: the repository holds its maximum of 5 names.";
    EXPECT_EQ(String::Format(full, "X.Y").c_str(), MessageOf<InvalidOperationException>([&] { names.Add("X.Y"); }));
    EXPECT_FALSE(names.Contains(String("X")));
    EXPECT_EQ(String::Format(full, "A.E.F").c_str(),
        MessageOf<InvalidOperationException>([&] { names.AddOrGetId("A.E.F"); }));
    EXPECT_FALSE(names.Contains(String("A.E")));

    EXPECT_EQ(Id(5), names.AddOrGetId("A.E"));
    EXPECT_EQ(Id(5), names.AddOrGetId("A.E"));
    EXPECT_EQ(String::Format(full, "Z").c_str(), MessageOf<InvalidOperationException>([&] { names.Add("Z"); }));
    EXPECT_EQ(Id(2), names.GetId("A.B"));
}

TEST_F(NotificationNameRepositoryTest, DefaultBoundIsReachedExactly)
{
    NotificationNameRepository& names = *this->repository;
    const std::size_t count = NotificationNameRepository::DefaultMaximumNameCount - 1;
    for (std::size_t i = 0; i < count; ++i)
    {
        names.Add(String::Format("Wide.{}", i));
    }
    EXPECT_EQ(Id(NotificationNameRepository::DefaultMaximumNameCount), names.GetId("Wide.65534"));
    EXPECT_EQ("NotificationNameRepository: Cannot add notification name Wide.more: the repository holds its maximum "
              "of 65536 names.",
        MessageOf<InvalidOperationException>([&] { names.Add("Wide.more"); }));
}

// Several threads add overlapping names while the broker thread's reader
// matches ids: every id is handed out once and every prefix exists once.
TEST_F(NotificationNameRepositoryTest, ConcurrentAdditionsAndMatchingStayConsistent)
{
    NotificationNameRepository& names = *this->repository;
    const NotificationNameId first = names.Add("Root.Leaf");
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop.load())
        {
            EXPECT_EQ(2u, names.GetMatchingIds(first).size());
        }
    });
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
    {
        writers.emplace_back([&names] {
            for (int i = 0; i < 200; ++i)
            {
                names.AddOrGetId(String::Format("Root.T{}.N{}", i % 7, i));
            }
        });
    }
    for (std::thread& writer : writers)
    {
        writer.join();
    }
    stop = true;
    reader.join();

    std::set<std::uint32_t> ids;
    for (int i = 0; i < 200; ++i)
    {
        const NotificationNameId id = names.GetId(String::Format("Root.T{}.N{}", i % 7, i));
        const std::vector<NotificationNameId> matching = names.GetMatchingIds(id);
        ASSERT_EQ(3u, matching.size());
        EXPECT_EQ(names.GetId("Root"), matching[0]);
        EXPECT_EQ(names.GetId(String::Format("Root.T{}", i % 7)), matching[1]);
        ids.insert(id.GetValue());
    }
    EXPECT_EQ(200u, ids.size());
    // Root, Root.Leaf, seven middle nodes and the 200 leaves: 209 ids, no gaps.
    EXPECT_TRUE(names.Contains(Id(209)));
    EXPECT_FALSE(names.Contains(Id(210)));
}

} // namespace Kiv::System::Nm::Internal::NotificationBroker::Tests
