#include "GdsFixtures.hpp"

#include "Kiv/Plc/Commons/Internal/Gds/Buffer/BufferManagementSystem.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/IGdsBuffer.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/BufferManagementSystem.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace Kiv::Plc::Commons::Tests
{
namespace
{

using namespace Kiv::Plc::Commons::Internal::Gds;
using namespace Kiv::Plc::Commons::Internal::Gds::Buffer;

class GdsBufferTableTest : public GdsSegmentTest
{
protected:
    std::uint32_t AddDouble(IGdsBufferManagement& table, std::shared_ptr<IGdsBuffer>& buffer)
    {
        return table.AddBuffer(GdsBufferKind::Double, 16, nullptr, Kiv::Endianness::LittleEndian, false, buffer);
    }
};

TEST(GdsSharedDataNameTest, SegmentIsNamedAfterTheType)
{
    EXPECT_EQ(GdsSharedData::GetSegmentName(), "Kiv_Plc_Commons_Internal_Gds_GdsSharedData");
}

// An object of the segment's name that is too small to be a segment is
// refused before anything is read from it.
TEST_F(GdsBufferTableTest, OpeningRefusesAnObjectTooSmallForASegment)
{
    GdsSharedData::CloseInstance(true);
    const std::string name = "/" + GdsSharedData::GetSegmentName().GetStdString();
    const int descriptor = ::shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::ftruncate(descriptor, 2), 0);
    ::close(descriptor);
    EXPECT_THROW(GdsSharedData opened, boost::interprocess::interprocess_exception);
    GdsSharedData::Remove();
    EXPECT_THROW(GdsSharedData opened, boost::interprocess::interprocess_exception);
    GdsSharedData::CreateInstance(SegmentSize).Initialize();
}

TEST_F(GdsBufferTableTest, GlobalDataIsFoundByLaterHandlesOnly)
{
    GdsSharedData opened;
    EXPECT_NE(opened.GetGlobalData(), nullptr);
    GdsSharedData::GetInstance().Dispose();
    GdsSharedData openedAfterDispose;
    EXPECT_EQ(openedAfterDispose.GetGlobalData(), nullptr);
    GdsSharedData::GetInstance().Initialize();
    EXPECT_EQ(openedAfterDispose.GetGlobalData(), nullptr);
    GdsSharedData::GetInstance().Dispose();
    GdsSharedData::GetInstance().Dispose();
}

TEST_F(GdsBufferTableTest, TableIsCreatedOnceAndFoundThroughEveryView)
{
    EXPECT_EQ(Global().TryGetBufferManagement(), nullptr);
    EXPECT_EQ(GdsMessageOf([] { Global().GetBufferManagement(); }),
              "Could not find buffer management system with name SharedBufferManagementSystem");
    EXPECT_EQ(GdsMessageOf([] { Global().DisposeBufferManagementSystem(); }),
              "'SharedBufferManagementSystem'-SHM does not exist.");
    auto created = Global().CreateBufferManagementSystem();
    EXPECT_EQ(GdsMessageOf([] { Global().CreateBufferManagementSystem(); }),
              "'SharedBufferManagementSystem'-SHM already exists");
    auto first = Global().GetBufferManagement();
    auto second = Global().GetBufferManagement();
    EXPECT_NE(first, second);
    std::shared_ptr<IGdsBuffer> buffer;
    const std::uint32_t id = AddDouble(*first, buffer);
    EXPECT_NE(second->GetBufferPtrByBufferID(id), nullptr);
    Global().DisposeBufferManagementSystem();
    auto again = Global().CreateBufferManagementSystem();
    EXPECT_EQ(AddDouble(*again, buffer), 1u);
}

TEST_F(GdsBufferTableTest, IdentifiersGrowAndAreNotReused)
{
    auto table = Global().CreateBufferManagementSystem();
    std::vector<std::shared_ptr<IGdsBuffer>> buffers(4);
    EXPECT_EQ(AddDouble(*table, buffers[0]), 1u);
    EXPECT_EQ(AddDouble(*table, buffers[1]), 2u);
    EXPECT_EQ(AddDouble(*table, buffers[2]), 3u);
    table->RemoveBuffer(2);
    EXPECT_EQ(AddDouble(*table, buffers[3]), 4u);
    table->Clear();
    EXPECT_EQ(AddDouble(*table, buffers[0]), 1u);
}

TEST_F(GdsBufferTableTest, CounterWrapFailsOnceThenRestartsAtOne)
{
    auto table = Global().CreateBufferManagementSystem();
    auto& shared = static_cast<BufferManagementSystem&>(*table).GetSharedSystem();
    shared.SetNextBufferId(4294967295u);
    EXPECT_EQ(shared.GenerateBufferID(), 4294967295u);
    EXPECT_EQ(GdsMessageOf([&] { shared.GenerateBufferID(); }), "Could not find a valid BufferID.");
    EXPECT_EQ(shared.GenerateBufferID(), 1u);
}

TEST_F(GdsBufferTableTest, UnknownIdentifiersAndKindsChangeNothing)
{
    auto table = Global().CreateBufferManagementSystem();
    std::shared_ptr<IGdsBuffer> buffer;
    AddDouble(*table, buffer);
    std::shared_ptr<IGdsBuffer> found = buffer;
    EXPECT_FALSE(table->TryGetBufferPtrByBufferID(7, found));
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(GdsMessageOf([&] { table->GetBufferPtrByBufferID(7); }), "Could not find buffer with ID '7'.");
    EXPECT_EQ(GdsMessageOf([&] { table->RemoveBuffer(7); }), "Could not find buffer with ID '7'.");
    EXPECT_EQ(GdsMessageOf([&] {
                  table->AddBuffer(GdsBufferKind::Handshake, 4, nullptr, Kiv::Endianness::LittleEndian, false, found);
              }),
              "Invalid parameter value: 'bufferKind' = '8'");
    EXPECT_EQ(AddDouble(*table, buffer), 2u);
}

TEST_F(GdsBufferTableTest, LookupsAttachObjectsOverTheSameSharedPart)
{
    auto table = Global().CreateBufferManagementSystem();
    std::shared_ptr<IGdsBuffer> owner;
    const std::uint32_t id = AddDouble(*table, owner);
    auto first = table->GetBufferPtrByBufferID(id);
    auto second = table->GetBufferPtrByBufferID(id);
    EXPECT_NE(first, second);
    std::uint8_t* data = nullptr;
    owner->BeginWrite(data);
    data[0] = 42;
    owner->EndWrite(true);
    first.reset();
    ASSERT_TRUE(second->BeginRead(data));
    EXPECT_EQ(data[0], 42);
    second->EndRead();
}

// Threads that add and remove at once leave a consistent table: without the
// table's lock the map's tree is corrupted.
TEST_F(GdsBufferTableTest, ConcurrentChangesKeepTheTableConsistent)
{
    auto table = Global().CreateBufferManagementSystem();
    constexpr int threads = 4;
    constexpr int rounds = 300;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
    {
        workers.emplace_back([&] {
            for (int i = 0; i < rounds; ++i)
            {
                std::shared_ptr<IGdsBuffer> buffer;
                const std::uint32_t id = AddDouble(*table, buffer);
                EXPECT_NE(table->GetBufferPtrByBufferID(id), nullptr);
                table->RemoveBuffer(id);
            }
        });
    }
    for (auto& worker : workers)
    {
        worker.join();
    }
    auto& shared = static_cast<BufferManagementSystem&>(*table).GetSharedSystem();
    EXPECT_EQ(shared.GetCount(), 0u);
    EXPECT_EQ(shared.GenerateBufferID(), threads * rounds + 1u);
}

} // namespace
} // namespace Kiv::Plc::Commons::Tests
