#include "CommonRemoting/DataPump.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RscType.hpp"
#include "CommonRemoting/Tests/WireTestSupport.hpp"

#include <gtest/gtest.h>

using namespace CommonRemoting;
using namespace CommonRemoting::Tests;

namespace
{
// A reader on one stream and a writer on another, as a forwarding context has.
struct Forwarding
{
    Forwarding(Bytes input, bool sourceTagging, bool targetTagging, bool datagramming = false)
        : source(std::move(input)), target(), framed(Frame(datagramming)),
          sourceContext(source, &header, sourceTagging), targetContext(target, &header, targetTagging),
          reader(sourceContext.reader), writer(targetContext.writer), pump(reader, writer)
    {
    }
    // The contexts take their datagramming mode from their streams.
    bool Frame(bool datagramming)
    {
        source.SetDatagramming(datagramming);
        target.SetDatagramming(datagramming);
        return datagramming;
    }
    RemotingHeader header;
    MemoryTransportStream source;
    MemoryTransportStream target;
    bool framed;
    StreamContext sourceContext;
    StreamContext targetContext;
    BinaryReader2& reader;
    BinaryWriter2& writer;
    DataPump pump;

    Bytes Output()
    {
        target.Flush(false);
        return target.Sent();
    }
};
} // namespace

TEST(RemotingDataPumpTest, ValueSizes)
{
    Forwarding f({}, true, true);
    const std::pair<std::uint8_t, int> cases[] = {
        {1, 0}, {2, 1}, {3, 2}, {9, 4}, {13, 8}, {23, 8}, {24, 16}, {25, 16}, {41, 4}, {42, 8}, {19, -1}, {20, -1}};
    for (auto [tag, size] : cases)
    {
        EXPECT_EQ(f.pump.GetValueSize(tag), size) << int(tag);
    }
    EXPECT_EQ(AbortCodeOf([&] { f.pump.GetValueSize(0); }), RemotingErrorCode::ProtocolViolation);
    EXPECT_EQ(AbortCodeOf([&] { f.pump.PumpValue(22); }), RemotingErrorCode::ProtocolViolation);
}

TEST(RemotingDataPumpTest, CopiesTaggedMessagesUnchanged)
{
    const Bytes messages[] = {
        {0x09, 1, 0, 0, 0, 0x1A, 0x02, 0x00, 0x41, 0x00, 0xFF},
        {0x14, 0x14, 0x07, 0x02, 0, 0, 0, 0x01, 0, 0, 0, 0xAA, 0xBB, 0x01, 0, 0, 0, 0xCC, 0xDD, 0xFF},
        {0x14, 0x12, 0x02, 0x00, 0x01, 0, 0, 0, 0x05, 0x07, 0x13, 0x02, 0x00, 0x42, 0x00, 0xFF},
        {0x22, 0x03, 0, 0, 0, 0x03, 0, 0, 0, 7, 8, 9, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0x23, 0x05, 0x01, 0x18, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0x00, 0xFF},
        {0x28, 0x09, 0x01, 0x00, 0x00, 0x20, 0x1A, 0x02, 0x00, 0x78, 0x00, 0xFF},
        {0x1C, 0x14, 0x1A, 0x01, 0, 0, 0, 0x02, 0x00, 0x78, 0x00, 0x27, 0x09, 1, 2, 3, 4, 0xFF},
    };
    for (const auto& message : messages)
    {
        Forwarding f(message, true, true);
        f.pump.PumpDataTagRequest(true);
        EXPECT_EQ(f.target.Sent(), message);
    }
}

TEST(RemotingDataPumpTest, UntaggedTargetDropsTags)
{
    Forwarding f(Bytes{0x09, 1, 0, 0, 0, 0xFF}, true, false);
    f.pump.PumpDataTagMessage();
    EXPECT_EQ(f.Output(), (Bytes{1, 0, 0, 0}));
}

TEST(RemotingDataPumpTest, ForwardsErrorResponses)
{
    RemotingHeader request;
    request.versionAndFlags = 0x4004;
    Bytes response = Encode(true, 4, [&](BinaryWriter2& w) {
        w.GetContext()->header = request;
        w.WriteError(false, "ZorlErrors", 0x20000003, "x");
        w.WriteTag(EndTag);
    });
    Forwarding f(response, true, true);
    f.pump.PumpDataTagResponse(true);
    EXPECT_EQ(f.target.Sent(), response);
}

TEST(RemotingDataPumpTest, ForwardsDatagrams)
{
    Bytes message = Encode(false, 4, [](BinaryWriter2& w) { RemotingHeader h; h.command = 3; h.Write(w); });
    message.insert(message.end(), {1, 2, 3, 4, 5});
    Bytes framed{static_cast<std::uint8_t>(message.size()), 0, 0, 0};
    framed.insert(framed.end(), message.begin(), message.end());
    framed.insert(framed.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x77});
    Forwarding f(framed, false, false, true);
    f.pump.PumpDatagramResponse(true);
    EXPECT_EQ(f.target.Sent(), Bytes(framed.begin(), framed.end() - 5));
    EXPECT_EQ(f.reader.ReadRawByte(), 0x77);

    Forwarding unframed(Bytes{1, 2, 3}, false, false, false);
    EXPECT_EQ(AbortCodeOf([&] { unframed.pump.PumpDatagramRequest(true); }), RemotingErrorCode::CannotSkip);
}

TEST(RemotingDataPumpTest, HostileInputIsBounded)
{
    struct Case
    {
        const char* name;
        Bytes input;
        std::int32_t code;
    };
    Bytes deepObjects{0x1C};
    for (int i = 0; i < 1000; ++i)
    {
        deepObjects.insert(deepObjects.end(), {0x1C});
    }
    Bytes deepArray{0x14};
    deepArray.insert(deepArray.end(), 1000, 0x14);
    const Case cases[] = {
        {"objects nested", deepObjects, RemotingErrorCode::ProtocolViolation},
        {"array dimensions", deepArray, RemotingErrorCode::ProtocolViolation},
        {"array count beyond input", {0x14, 0x09, 0xFF, 0xFF, 0xFF, 0x7F, 1}, RemotingErrorCode::ConnectionClosed},
        {"array element tag 0", {0x14, 0x00, 0x01, 0, 0, 0}, RemotingErrorCode::ProtocolViolation},
        {"cut message", {0x09, 1, 0}, RemotingErrorCode::ConnectionClosed},
        // A fuzzer found that these nine bytes kept a worker looping over 2^32 empty structures.
        {"struct array without fields", {0x14, 0x12, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
            RemotingErrorCode::ProtocolViolation},
        {"nested struct array without fields", {0x14, 0x14, 0x12, 0x00, 0x00, 0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F},
            RemotingErrorCode::ProtocolViolation},
    };
    for (const auto& c : cases)
    {
        Forwarding f(c.input, true, true);
        EXPECT_EQ(AbortCodeOf([&] { f.pump.PumpDataTagMessage(); }), c.code) << c.name;
    }
}
