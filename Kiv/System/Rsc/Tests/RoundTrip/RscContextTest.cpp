// The plain reader and writer pair over any transport context: the bytes of a
// call's arguments and results, and aborts that go to the context's own arm
// point (no client call turns them into RscException).
#include "CommonRemoting/RemotingContext.hpp"
#include "CommonRemoting/RemotingHeader.hpp"
#include "CommonRemoting/Tests/MemoryTransportStream.hpp"
#include "CommonRemoting/Tests/RemotingLogTestBase.hpp"
#include "Kiv/System/Rsc/Services/RscCodec.hpp"
#include "Kiv/System/Rsc/Services/RscContext.hpp"
#include "Kiv/System/Rsc/Services/RscString.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/RoundTripTypes.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Kiv::System::Rsc::Tests::RoundTrip
{
namespace
{

using Bytes = std::vector<std::uint8_t>;
using CommonRemoting::Tests::MemoryTransportStream;

// A context over memory streams with data tagging, protocol version 4.
struct MemoryContext
{
    explicit MemoryContext(Bytes input = {}) : input(std::move(input)), context(&this->input, &this->output, true)
    {
        this->context.header.versionAndFlags =
            static_cast<std::uint16_t>(4 | CommonRemoting::RemotingHeader::DataTaggingFlag);
    }

    Bytes Sent()
    {
        this->output.Flush(false);
        return this->output.Sent();
    }

    MemoryTransportStream input;
    MemoryTransportStream output;
    CommonRemoting::RemotingContext context;
};

class RscContextTest : public CommonRemoting::Tests::RemotingLogTestBase
{
};

// The arguments of Compare(true, false, "a", "bc") and its Less result, in
// the forms a proxy and a stub use.
TEST_F(RscContextTest, WritesAndReadsTheMarshallingFormsBytes)
{
    MemoryContext request;
    Services::RscContext writing(request.context);
    EXPECT_EQ(request.context.Run([&] {
        auto& writer = writing.GetWriter();
        Services::RscCodec<bool>::Write(writer, true);
        Services::RscCodec<bool>::Write(writer, false);
        Services::RscCodec<Services::RscString<512>>::Write(writer, "a");
        Services::RscCodec<Services::RscString<512>>::Write(writer, "bc");
        Services::RscCodec<Verdict>::Write(writer, Verdict::Less);
    }),
        0);
    const Bytes bytes{0x02, 0x01, 0x02, 0x00, 0x13, 0x02, 0x00, 'a', 0x00, 0x13, 0x03, 0x00, 'b', 'c', 0x00, //
        0x08, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(request.Sent(), bytes);

    MemoryContext answer(bytes);
    Services::RscContext reading(answer.context);
    bool first = false;
    bool second = true;
    Services::RscString<512> left;
    Services::RscString<512> right;
    Verdict verdict = Verdict::Equal;
    EXPECT_EQ(answer.context.Run([&] {
        auto& reader = reading.GetReader();
        Services::RscCodec<bool>::Read(reader, first);
        Services::RscCodec<bool>::Read(reader, second);
        Services::RscCodec<Services::RscString<512>>::Read(reader, left);
        Services::RscCodec<Services::RscString<512>>::Read(reader, right);
        Services::RscCodec<Verdict>::Read(reader, verdict);
    }),
        0);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(left, "a");
    EXPECT_EQ(right, "bc");
    EXPECT_EQ(verdict, Verdict::Less);
}

TEST_F(RscContextTest, AbortsLeaveThroughTheTransportContext)
{
    // An Int32 tag where a boolean belongs.
    MemoryContext wrong(Bytes{0x08, 0, 0, 0, 0});
    Services::RscContext reading(wrong.context);
    bool value = false;
    EXPECT_EQ(static_cast<std::uint32_t>(
                  wrong.context.Run([&] { Services::RscCodec<bool>::Read(reading.GetReader(), value); })),
        0x40000007u);
    EXPECT_EQ(&reading.GetRemotingContext(), &wrong.context);
}

} // namespace
} // namespace Kiv::System::Rsc::Tests::RoundTrip
