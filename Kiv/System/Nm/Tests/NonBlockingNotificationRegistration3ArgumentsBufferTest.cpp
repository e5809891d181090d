#include "Kiv/System/Nm/NonBlockingNotificationRegistration3ArgumentsBuffer.hpp"

#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>

namespace Kiv::System::Nm::Tests
{
namespace
{

using Arguments = std::tuple<std::int32_t, double>;
using Buffer = NonBlockingNotificationRegistration3ArgumentsBuffer<Arguments>;

class NonBlockingNotificationRegistration3ArgumentsBufferTest
    : public Kiv::System::Commons::Diagnostics::Logging::Tests::LoggingTest
{
};

TEST_F(NonBlockingNotificationRegistration3ArgumentsBufferTest, InsertsUntilFullAndReusesTheLastFreedSlotFirst)
{
    Buffer buffer(3);
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        const auto result = buffer.Insert({static_cast<std::int32_t>(i), 0.5});
        EXPECT_TRUE(result.inserted);
        EXPECT_EQ(i, result.slotIndex);
    }
    EXPECT_FALSE(buffer.Insert({9, 9.0}).inserted);
    EXPECT_EQ(3U, buffer.GetUsedCount());

    EXPECT_EQ(Arguments(1, 0.5), buffer.Remove(1));
    EXPECT_EQ(Arguments(0, 0.5), buffer.Remove(0));
    const auto reused = buffer.Insert({7, 7.5});
    EXPECT_TRUE(reused.inserted);
    EXPECT_EQ(0U, reused.slotIndex);
    EXPECT_EQ(1U, buffer.Insert({8, 8.5}).slotIndex);
    EXPECT_EQ(Arguments(8, 8.5), buffer.Remove(1));
}

TEST_F(NonBlockingNotificationRegistration3ArgumentsBufferTest, RemoveOfASlotNotInUseGivesNoValue)
{
    struct Case
    {
        const char* what;
        std::uint32_t slotIndex;
    };
    // Slots 0 and 2 in use; 1 is the free head after its removal, 3 is linked
    // from it and is the last free slot (its link holds the capacity, as a
    // slot in use does).
    const Case cases[] = {{"the free head", 1}, {"a free slot linked from another", 3},
        {"the capacity", 4}, {"far beyond", 0xFFFFFFFFu}};
    for (const Case& testCase : cases)
    {
        Buffer buffer(4);
        buffer.Insert({0, 0.0});
        buffer.Insert({1, 1.0});
        buffer.Insert({2, 2.0});
        ASSERT_TRUE(buffer.Remove(1).has_value());
        EXPECT_FALSE(buffer.Remove(testCase.slotIndex).has_value()) << testCase.what;
        EXPECT_EQ(2U, buffer.GetUsedCount()) << testCase.what;
    }
}

TEST_F(NonBlockingNotificationRegistration3ArgumentsBufferTest, ASlotIsRemovedOnceAndAnEmptyPoolRefusesEveryInsert)
{
    Buffer buffer(2);
    const auto result = buffer.Insert({3, 3.5});
    EXPECT_EQ(Arguments(3, 3.5), buffer.Remove(result.slotIndex));
    EXPECT_FALSE(buffer.Remove(result.slotIndex).has_value());
    EXPECT_EQ(0U, buffer.GetUsedCount());

    Buffer empty(0);
    EXPECT_FALSE(empty.Insert({1, 1.0}).inserted);
    EXPECT_FALSE(empty.Remove(0).has_value());
}

} // namespace
} // namespace Kiv::System::Nm::Tests
