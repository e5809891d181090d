#include "GdsFixtures.hpp"

#include "Kiv/Plc/Commons/Internal/Gds/Buffer/IGdsBufferManagement.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Layout/DataLayout.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/ProxyBuffer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace Kiv::Plc::Commons::Tests
{
namespace
{

using namespace Kiv::Plc::Commons::Internal::Gds;
using namespace Kiv::Plc::Commons::Internal::Gds::Buffer;

class GdsProxyBufferTest : public GdsSegmentTest
{
protected:
    void SetUp() override
    {
        GdsSegmentTest::SetUp();
        table = Global().CreateBufferManagementSystem();
    }

    BufferInfo Add(std::uint32_t size = 5)
    {
        auto layout = std::make_shared<Layout::DataLayout<GdsSharedData>>(
            Layout::DataLayout<GdsSharedData>::CreateRecord());
        BufferInfo info;
        info.bufferId =
            table->AddBuffer(GdsBufferKind::Single, size, layout, Kiv::Endianness::LittleEndian, false, info.buffer);
        return info;
    }

    bool Registered(std::uint32_t id)
    {
        std::shared_ptr<IGdsBuffer> found;
        return table->TryGetBufferPtrByBufferID(id, found);
    }

    std::shared_ptr<IGdsBufferManagement> table;
};

TEST_F(GdsProxyBufferTest, LastProxyOverTheOwnerRemovesTheIdentifier)
{
    std::optional<BufferInfo> info = Add();
    const std::uint32_t id = info->bufferId;
    auto proxy = std::make_unique<ProxyBuffer>(*info);
    info.reset();
    EXPECT_TRUE(Registered(id));
    proxy.reset();
    EXPECT_FALSE(Registered(id));
    EXPECT_TRUE(Logged("Destroyed SHM buffer with ID: '1'"));
}

TEST_F(GdsProxyBufferTest, CopiesShareTheInnerObject)
{
    auto first = std::make_unique<ProxyBuffer>(Add());
    auto second = std::make_unique<ProxyBuffer>(*first);
    first.reset();
    EXPECT_TRUE(Registered(1));
    second.reset();
    EXPECT_FALSE(Registered(1));
}

// The last proxy over an object looked up by identifier removed the
// identifier while the owner still used its buffer.
TEST_F(GdsProxyBufferTest, ProxyOverALookupLeavesTheIdentifier)
{
    ProxyBuffer owner(Add());
    auto lookedUp = std::make_unique<ProxyBuffer>(BufferInfo{1, table->GetBufferPtrByBufferID(1)});
    lookedUp.reset();
    EXPECT_TRUE(Registered(1));
}

TEST_F(GdsProxyBufferTest, SizesAreForwardedStraight)
{
    ProxyBuffer proxy(Add(5));
    EXPECT_EQ(proxy.GetSize(), 8u);
    if constexpr (sizeof(void*) == 4)
    {
        EXPECT_EQ(proxy.GetMemorySize(), 72u);
    }
    EXPECT_GT(proxy.GetMemorySize(), proxy.GetSize());
}

TEST_F(GdsProxyBufferTest, EmptyAndAlreadyRemovedProxiesDestroyQuietly)
{
    {
        ProxyBuffer empty(BufferInfo::Empty);
    }
    auto proxy = std::make_unique<ProxyBuffer>(Add());
    table->RemoveBuffer(1);
    proxy.reset();
    EXPECT_TRUE(Logged("Destroyed SHM buffer with ID: '1'"));
}

TEST_F(GdsProxyBufferTest, WithoutSegmentHandleDestructionLogsAndCompletes)
{
    auto proxy = std::make_unique<ProxyBuffer>(Add());
    GdsSharedData::CloseInstance(true);
    proxy.reset();
    bool logged = false;
    for (const auto& message : recorder->GetMessages())
    {
        logged = logged || message.rfind("Unexpected error while destroying ProxyBuffer with ID 1. ", 0) == 0;
    }
    EXPECT_TRUE(logged);
    table.reset();
}

} // namespace
} // namespace Kiv::Plc::Commons::Tests
