#include "GdsFixtures.hpp"

#include "Kiv/Plc/Commons/Internal/Gds/Buffer/BufferFactory.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/IGdsBufferManagement.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Layout/DataLayout.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace Kiv::Plc::Commons::Tests
{
namespace
{

using namespace Kiv::Plc::Commons::Internal::Gds;
using namespace Kiv::Plc::Commons::Internal::Gds::Buffer;
using Layout::DataLayout;

using Factory = BufferFactory<GdsSharedData>;

class GdsBufferKindsTest : public GdsSegmentTest
{
protected:
    // A layout record of memorySize bytes (one byte variable at its end).
    static std::shared_ptr<Layout::IDataLayout> LayoutOf(std::uint32_t memorySize)
    {
        auto layout = std::make_shared<DataLayout<GdsSharedData>>(DataLayout<GdsSharedData>::CreateRecord());
        if (memorySize != 0)
        {
            layout->InsertVariable("v", {DataType::Int8, 1}, 1, memorySize - 1, 0);
        }
        return layout;
    }

    static std::shared_ptr<IGdsBuffer> Make(GdsBufferKind kind, std::uint32_t dataSize, std::uint32_t layoutSize = 8)
    {
        return Factory::Create(kind, LayoutOf(layoutSize), dataSize, false, Kiv::Endianness::LittleEndian);
    }

    static std::size_t FreeMemory() { return GdsSharedData::GetInstance().GetSegmentManager()->get_free_memory(); }
};

TEST_F(GdsBufferKindsTest, SizesOfEachKind)
{
    struct Case
    {
        GdsBufferKind kind;
        std::uint32_t size;
        std::uint32_t memorySize; // on the device
    };
    for (const Case& c : {Case{GdsBufferKind::Single, 8, 72}, Case{GdsBufferKind::SingleUnsynced, 8, 48},
                          Case{GdsBufferKind::Double, 5, 76}, Case{GdsBufferKind::Quad, 5, 180}})
    {
        auto buffer = Make(c.kind, 5, 5);
        EXPECT_EQ(buffer->GetSize(), c.size) << c.kind;
        if constexpr (sizeof(void*) == 4)
        {
            EXPECT_EQ(buffer->GetMemorySize(), c.memorySize) << c.kind;
        }
        std::uint8_t* data = nullptr;
        EXPECT_FALSE(buffer->BeginRead(data)) << c.kind;
        ASSERT_NE(data, nullptr) << c.kind;
        EXPECT_EQ(data[0], 0) << c.kind;
        buffer->EndRead();
    }
    auto ring = Make(GdsBufferKind::Ring, 3, 8);
    std::uint8_t* data = reinterpret_cast<std::uint8_t*>(1);
    EXPECT_FALSE(ring->BeginRead(data));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(ring->GetSize(), 24u);
    EXPECT_FALSE(Make(GdsBufferKind::Single, 4)->IsEmpty());
}

TEST_F(GdsBufferKindsTest, WithoutLayoutNoSharedPartIsMade)
{
    for (GdsBufferKind kind : {GdsBufferKind::Single, GdsBufferKind::SingleUnsynced, GdsBufferKind::Quad,
                               GdsBufferKind::Ring})
    {
        auto buffer = Factory::Create(kind, nullptr, 4, false, Kiv::Endianness::LittleEndian);
        std::uint8_t* data = nullptr;
        EXPECT_EQ(GdsMessageOf([&] { buffer->BeginWrite(data); }),
                  std::string(GetEnumString(kind)) + "Buffer is invalid: no shared data allocated yet.");
    }
    auto ring = Factory::Create(GdsBufferKind::Ring, nullptr, 4, false, Kiv::Endianness::LittleEndian);
    EXPECT_EQ(GdsMessageOf([&] { ring->EndRead(); }), "SingleBufferRingBuffer is invalid: no shared data allocated yet.");
}

TEST_F(GdsBufferKindsTest, QuadWritesGoAroundTheSlotBeingRead)
{
    auto buffer = std::static_pointer_cast<QuadBuffer<GdsSharedData>>(Make(GdsBufferKind::Quad, 4));
    auto& shared = *buffer->GetSharedPart();
    WriteNumber(*buffer, 1);
    EXPECT_EQ(shared.latestIndex.load(), 3u);
    EXPECT_EQ(ReadNumber(*buffer), 1u);
    EXPECT_EQ(shared.readingIndex.load(), 3u);
    WriteNumber(*buffer, 2);
    EXPECT_EQ(shared.latestIndex.load(), 2u);
    WriteNumber(*buffer, 3);
    EXPECT_EQ(shared.latestIndex.load(), 0u);
    auto unread = std::static_pointer_cast<QuadBuffer<GdsSharedData>>(Make(GdsBufferKind::Quad, 4));
    WriteNumber(*unread, 1);
    WriteNumber(*unread, 2);
    EXPECT_EQ(unread->GetSharedPart()->latestIndex.load(), 1u);
}

TEST_F(GdsBufferKindsTest, QuadOfSizeZeroHandsOutNothing)
{
    auto buffer = Factory::Create(GdsBufferKind::Quad, LayoutOf(0), 0, false, Kiv::Endianness::LittleEndian);
    std::uint8_t* data = reinterpret_cast<std::uint8_t*>(1);
    buffer->BeginWrite(data);
    EXPECT_EQ(data, nullptr);
    buffer->EndWrite(true);
    EXPECT_TRUE(buffer->IsEmpty());
}

TEST_F(GdsBufferKindsTest, QuadEveryInterleavingReadsWholeAndNeverBackwards)
{
    EXPECT_GT(RunEveryInterleaving([] { return Make(GdsBufferKind::Quad, 8); }, 3, 2), 0);
}

TEST_F(GdsBufferKindsTest, SingleUnsyncedAndSingleHandOverWhatWasWritten)
{
    for (GdsBufferKind kind : {GdsBufferKind::Single, GdsBufferKind::SingleUnsynced})
    {
        auto buffer = Make(kind, 4);
        WriteNumber(*buffer, 7);
        EXPECT_EQ(ReadNumber(*buffer), 7u) << kind;
        WriteNumber(*buffer, 8, false);
        std::uint8_t* data = nullptr;
        EXPECT_FALSE(buffer->BeginRead(data)) << kind;
        buffer->EndRead();
    }
}

TEST_F(GdsBufferKindsTest, FullRingDropsItsOldestRecord)
{
    auto buffer = std::static_pointer_cast<RingBuffer<GdsSharedData>>(Make(GdsBufferKind::Ring, 2, 4));
    auto& shared = *buffer->GetSharedPart();
    WriteNumber(*buffer, 1);
    WriteNumber(*buffer, 2);
    WriteNumber(*buffer, 3);
    EXPECT_EQ(shared.recordCount, 2u);
    EXPECT_EQ(shared.overwritten, 1);
    EXPECT_EQ(ReadNumber(*buffer), 2u);
    EXPECT_EQ(shared.overwritten, 0);
    EXPECT_EQ(ReadNumber(*buffer), 3u);
    EXPECT_TRUE(buffer->IsEmpty());
}

TEST_F(GdsBufferKindsTest, FullRingSkipsTheRecordBeingRead)
{
    auto buffer = std::static_pointer_cast<RingBuffer<GdsSharedData>>(Make(GdsBufferKind::Ring, 2, 4));
    auto& shared = *buffer->GetSharedPart();
    WriteNumber(*buffer, 1);
    WriteNumber(*buffer, 2);
    std::uint8_t* reading = nullptr;
    ASSERT_TRUE(buffer->BeginRead(reading));
    std::uint8_t* writing = nullptr;
    buffer->BeginWrite(writing);
    EXPECT_NE(writing, reading);
    EXPECT_EQ(shared.recordCount, 1u);
    std::uint32_t three = 3;
    std::memcpy(writing, &three, 4);
    buffer->EndWrite(true);
    EXPECT_EQ(shared.recordCount, 2u);
    std::uint32_t value = 0;
    std::memcpy(&value, reading, 4);
    EXPECT_EQ(value, 1u);
    buffer->EndRead();
    EXPECT_EQ(ReadNumber(*buffer), 3u);
}

TEST_F(GdsBufferKindsTest, RingIgnoresInvalidWritesAndUnpairedEnds)
{
    auto buffer = std::static_pointer_cast<RingBuffer<GdsSharedData>>(Make(GdsBufferKind::Ring, 3, 4));
    auto& shared = *buffer->GetSharedPart();
    WriteNumber(*buffer, 1);
    WriteNumber(*buffer, 2, false);
    EXPECT_EQ(shared.recordCount, 1u);
    EXPECT_EQ(shared.writeIndex, 1u);
    buffer->EndRead();
    EXPECT_EQ(shared.recordCount, 1u);
    EXPECT_EQ(shared.readIndex, 0u);
}

TEST_F(GdsBufferKindsTest, RingCapacityComesFromTheDataSize)
{
    auto buffer = std::static_pointer_cast<RingBuffer<GdsSharedData>>(Make(GdsBufferKind::Ring, 0, 4));
    EXPECT_EQ(buffer->GetSharedPart()->capacity, 20u);
    EXPECT_EQ(GdsMessageOf([] { Make(GdsBufferKind::Ring, 1, 4); }), "A ring capacity less than 2 is not allowed!");
}

// Capacity times record size wrapped in 32 bits: a huge ring got a tiny
// allocation and wrote beyond it.
TEST_F(GdsBufferKindsTest, RingSizesBeyondThirtyTwoBitsAreRefused)
{
    EXPECT_EQ(GdsMessageOf([] { Make(GdsBufferKind::Ring, 0x40000001u, 4); }),
              "Parameter is out of range: 'capacity' = '1073741825'");
    EXPECT_EQ(GdsMessageOf([] { Make(GdsBufferKind::Quad, 0xFFFFFFF0u, 4); }),
              "Parameter is out of range: 'dataSize' = '4294967280'");
}

TEST_F(GdsBufferKindsTest, OwnerReturnsEverythingToTheSegment)
{
    const std::size_t before = FreeMemory();
    for (GdsBufferKind kind : {GdsBufferKind::Single, GdsBufferKind::SingleUnsynced, GdsBufferKind::Double,
                               GdsBufferKind::Quad, GdsBufferKind::Ring})
    {
        auto owner = Make(kind, 4, 12);
        auto attached = Factory::Attach(std::static_pointer_cast<BufferBase<GdsSharedData>>(owner)->GetSharedBuffer());
        WriteNumber(*owner, 5);
        EXPECT_EQ(ReadNumber(*attached), 5u) << kind;
        attached.reset();
        owner.reset();
        EXPECT_EQ(FreeMemory(), before) << kind;
    }
}

// An owner dropped without a proxy freed its shared part while the table
// still named it: a later lookup attached freed memory.
TEST_F(GdsBufferKindsTest, DroppedOwnerTakesItsIdentifierOut)
{
    auto table = Global().CreateBufferManagementSystem();
    std::shared_ptr<IGdsBuffer> owner;
    const std::uint32_t id =
        table->AddBuffer(GdsBufferKind::Single, 4, LayoutOf(4), Kiv::Endianness::LittleEndian, false, owner);
    owner.reset();
    std::shared_ptr<IGdsBuffer> found;
    EXPECT_FALSE(table->TryGetBufferPtrByBufferID(id, found));
}

} // namespace
} // namespace Kiv::Plc::Commons::Tests
