#include "GdsFixtures.hpp"

#include "GdsBufferProbe/GdsPayload.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/BufferFactory.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Layout/DataLayout.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace Kiv::Plc::Commons::Tests
{
namespace
{

using namespace Kiv::Plc::Commons::Internal::Gds;
using namespace Kiv::Plc::Commons::Internal::Gds::Buffer;

class GdsBufferThreadsTest : public GdsSegmentTest, public ::testing::WithParamInterface<GdsBufferKind>
{
};

// A writer and a reader thread over one buffer (ThreadSanitizer sees every
// access): whole images, never backwards, the last one arrives.
TEST_P(GdsBufferThreadsTest, WriterAndReaderThreadsAgree)
{
    constexpr std::uint32_t count = 100000;
    auto layout = std::make_shared<Layout::DataLayout<GdsSharedData>>(Layout::DataLayout<GdsSharedData>::CreateRecord());
    layout->InsertVariable("payload", {DataType::UInt32 | DataType::Array, GdsPayload::Words}, 4, 0, 0);
    auto buffer = BufferFactory<GdsSharedData>::Create(GetParam(), layout, GetParam() == GdsBufferKind::Ring ? 8 : 0,
                                                       false, Kiv::Endianness::LittleEndian);
    auto* ring = dynamic_cast<RingBuffer<GdsSharedData>*>(buffer.get());
    std::thread writer([&] {
        for (std::uint32_t number = 1; number <= count; ++number)
        {
            std::uint8_t* data = nullptr;
            buffer->BeginWrite(data);
            std::uint32_t words[GdsPayload::Words];
            GdsPayload::Fill(words, number);
            std::memcpy(data, words, sizeof words);
            buffer->EndWrite(true);
        }
    });
    std::string failure;
    std::uint32_t last = 0;
    while (last != count && failure.empty())
    {
        std::uint8_t* data = nullptr;
        bool overwritten = false;
        const bool valid = ring != nullptr ? ring->BeginRead(data, overwritten) : buffer->BeginRead(data);
        if (data == nullptr)
        {
            buffer->EndRead();
            continue;
        }
        std::uint32_t words[GdsPayload::Words];
        std::memcpy(words, data, sizeof words);
        buffer->EndRead();
        const std::uint32_t number = words[0];
        if (!GdsPayload::IsWhole(words))
        {
            failure = "torn image " + std::to_string(number);
        }
        else if (number < last || (ring != nullptr && number == last))
        {
            failure = "went back from " + std::to_string(last) + " to " + std::to_string(number);
        }
        else if (number != 0 && !valid)
        {
            failure = "image without its flag " + std::to_string(number);
        }
        else if (ring != nullptr && number > last + 1 && !overwritten)
        {
            failure = "ring gap without its flag at " + std::to_string(number);
        }
        last = number;
    }
    writer.join();
    EXPECT_EQ(failure, "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, GdsBufferThreadsTest,
                         ::testing::Values(GdsBufferKind::Single, GdsBufferKind::Double, GdsBufferKind::Quad,
                                           GdsBufferKind::Ring),
                         [](const auto& info) { return std::string(GetEnumString(info.param)); });

} // namespace
} // namespace Kiv::Plc::Commons::Tests
