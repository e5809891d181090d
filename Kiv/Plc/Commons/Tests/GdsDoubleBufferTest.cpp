#include "GdsFixtures.hpp"

#include "Kiv/Plc/Commons/Internal/Gds/Buffer/DoubleBuffer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Plc::Commons::Tests
{
namespace
{

using namespace Kiv::Plc::Commons::Internal::Gds;
using namespace Kiv::Plc::Commons::Internal::Gds::Buffer;

using Double = DoubleBuffer<GdsSharedData>;

class GdsDoubleBufferTest : public GdsSegmentTest
{
protected:
    static std::shared_ptr<Double> Make(std::uint32_t size)
    {
        return Double::Create(nullptr, size, Kiv::Endianness::LittleEndian, nullptr);
    }
};

TEST_F(GdsDoubleBufferTest, SizesFollowTheRequestedSize)
{
    auto buffer = Make(5);
    EXPECT_EQ(buffer->GetSize(), 5u);
    if constexpr (sizeof(void*) == 4)
    {
        EXPECT_EQ(buffer->GetMemorySize(), 76u);
    }
    std::uint8_t* data = reinterpret_cast<std::uint8_t*>(1);
    EXPECT_FALSE(buffer->BeginRead(data));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data[0], 0);
    buffer->EndRead();
    EXPECT_TRUE(buffer->IsEmpty());
}

TEST_F(GdsDoubleBufferTest, WithoutSharedPartEveryOperationFails)
{
    auto buffer = Make(0);
    EXPECT_EQ(buffer->GetSharedBuffer(), nullptr);
    std::uint8_t* data = nullptr;
    EXPECT_EQ(GdsMessageOf([&] { buffer->BeginRead(data); }), "DoubleBuffer is invalid: no shared data allocated yet.");
    EXPECT_EQ(GdsMessageOf([&] { buffer->BeginWrite(data); }), "DoubleBuffer is invalid: no shared data allocated yet.");
    EXPECT_EQ(GdsMessageOf([&] { buffer->EndWrite(true); }), "DoubleBuffer is invalid: no shared data allocated yet.");
}

// Two writes, then two reads: the second read handed back the older block
// (its unread mark survived and the first read's end passed it on).
TEST_F(GdsDoubleBufferTest, RepeatedReadNeverGoesBack)
{
    auto buffer = Make(4);
    WriteNumber(*buffer, 1);
    WriteNumber(*buffer, 2);
    EXPECT_EQ(ReadNumber(*buffer), 2u);
    EXPECT_EQ(ReadNumber(*buffer), 2u);
}

// Writes without a read added their marks into the other block's bit, so
// three writes left no block marked and the buffer reported empty.
TEST_F(GdsDoubleBufferTest, UnreadWritesKeepTheBufferFull)
{
    auto buffer = Make(4);
    for (std::uint32_t i = 1; i <= 3; ++i)
    {
        WriteNumber(*buffer, i);
        EXPECT_FALSE(buffer->IsEmpty()) << "after write " << i;
    }
    EXPECT_EQ(ReadNumber(*buffer), 3u);
    EXPECT_TRUE(buffer->IsEmpty());
}

TEST_F(GdsDoubleBufferTest, WriteDuringReadIsHandedOverAtTheEndOfTheRead)
{
    auto buffer = Make(4);
    WriteNumber(*buffer, 1);
    std::uint8_t* data = nullptr;
    buffer->BeginRead(data);
    WriteNumber(*buffer, 2);
    WriteNumber(*buffer, 3);
    buffer->EndRead();
    EXPECT_EQ(ReadNumber(*buffer), 3u);
}

struct Interleavings
{
    int writes;
    int reads;
};

class GdsDoubleBufferInterleavingTest : public GdsDoubleBufferTest,
                                        public ::testing::WithParamInterface<Interleavings>
{
};

TEST_P(GdsDoubleBufferInterleavingTest, EveryInterleavingReadsWholeAndNeverBackwards)
{
    EXPECT_GT(RunEveryInterleaving([] { return Make(8); }, GetParam().writes, GetParam().reads), 0);
}

INSTANTIATE_TEST_SUITE_P(WritesAndReads, GdsDoubleBufferInterleavingTest,
                         ::testing::Values(Interleavings{2, 2}, Interleavings{3, 2}, Interleavings{2, 3}));

} // namespace
} // namespace Kiv::Plc::Commons::Tests
