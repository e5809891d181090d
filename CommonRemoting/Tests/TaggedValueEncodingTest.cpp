#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingErrorInfo.hpp"
#include "CommonRemoting/RscType.hpp"
#include "CommonRemoting/Tests/WireTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace CommonRemoting;
using namespace CommonRemoting::Tests;

namespace
{
struct WriteCase
{
    const char* name;
    bool tagging;
    int version;
    std::function<void(BinaryWriter2&)> action;
    Bytes expected;
};

const std::uint16_t twoChars[] = {0x0041, 0x00E9, 0};
const std::uint8_t tenBytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
} // namespace

TEST(RemotingTaggedValueTest, WritesExactBytes)
{
    const WriteCase cases[] = {
        {"Uint32 untagged", false, 4, [](auto& w) { w.WriteUint32(5, false); }, {0x05, 0, 0, 0}},
        {"Uint32 tagged", true, 4, [](auto& w) { w.WriteUint32(5, false); }, {0x09, 0x05, 0, 0, 0}},
        {"Uint32 raw tagged", true, 4, [](auto& w) { w.WriteUint32(5, true); }, {0x05, 0, 0, 0}},
        {"Uint16 tagged", true, 4, [](auto& w) { w.WriteUint16(0x1234, false); }, {0x07, 0x34, 0x12}},
        {"Uint64 tagged", true, 4, [](auto& w) { w.WriteUint64(0x0102030405060708ull, false); },
            {0x0B, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"string raw", false, 4, [](auto& w) { w.WriteStringRaw("ab"); }, {0x03, 0x00, 0x61, 0x62, 0x00}},
        {"utf16 tagged", true, 4, [](auto& w) { w.WriteString(3, twoChars, 3); },
            {0x1E, 0x06, 0x00, 0x41, 0x00, 0xE9, 0x00, 0x00, 0x00}},
        {"utf16 untagged", false, 4, [](auto& w) { w.WriteString(3, twoChars, 3); },
            {0x06, 0x00, 0x41, 0x00, 0xE9, 0x00, 0x00, 0x00}},
        {"ansi tagged", true, 4, [](auto& w) { w.WriteString(1, "x", 2); }, {0x1A, 0x02, 0x00, 0x78, 0x00}},
        {"utf8 tagged", true, 4, [](auto& w) { w.WriteString(2, "x", 2); }, {0x13, 0x02, 0x00, 0x78, 0x00}},
        {"array length v3", false, 3, [](auto& w) { w.WriteArrayLength(70000); }, {0x70, 0x11, 0x01, 0x00}},
        {"array length v2", false, 2, [](auto& w) { w.WriteArrayLength(65535); }, {0xFF, 0xFF}},
        {"array tag", true, 4, [](auto& w) { w.WriteArrayTag(9, 2, false); }, {0x14, 0x09, 0x02, 0, 0, 0}},
        {"array tag raw", true, 4, [](auto& w) { w.WriteArrayTag(9, 2, true); }, {0x02, 0, 0, 0}},
        {"struct array", true, 4, [](auto& w) { w.WriteArrayTagStruct(3, 1, false); },
            {0x14, 0x12, 0x03, 0x00, 0x01, 0, 0, 0}},
        {"struct array untagged", false, 2, [](auto& w) { w.WriteArrayTagStruct(3, 1, false); }, {0x01, 0x00}},
        {"object string v3", false, 3, [](auto& w) { w.WriteObjectString(1, "x", 2); },
            {0x0E, 0x01, 0x02, 0x00, 0x78, 0x00}},
        {"object string v4", false, 4, [](auto& w) { w.WriteObjectString(1, "x", 2); },
            {0x1A, 0x02, 0x00, 0x78, 0x00}},
        {"object Int16", true, 4, [](auto& w) { w.WriteObject(6, 0xFFFFFFFFFFFFFFFEull); }, {0x06, 0xFE, 0xFF}},
        {"object array tag", true, 2, [](auto& w) { w.WriteObjectTag(20, 9, 3); }, {0x14, 0x09, 0x03, 0x00}},
        {"string array object v3", true, 3, [](auto& w) { w.WriteStringArrayAsObjectTag(2, 2); },
            {0x14, 0x0E, 0x02, 0x02, 0, 0, 0}},
        {"string array object v4", true, 4, [](auto& w) { w.WriteStringArrayAsObjectTag(2, 2); },
            {0x14, 0x13, 0x02, 0, 0, 0}},
        {"stream chunks", false, 4, [](auto& w) { w.WriteStream(tenBytes, 10, 4); },
            {4, 0, 0, 0, 1, 2, 3, 4, 4, 0, 0, 0, 5, 6, 7, 8, 2, 0, 0, 0, 9, 10}},
        {"void elementary", false, 4, [](auto& w) { w.WriteElementaryValue(1, 123); }, {}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Encode(c.tagging, c.version, c.action), c.expected) << c.name;
    }
}

TEST(RemotingTaggedValueTest, WriterRefusals)
{
    struct Case
    {
        const char* name;
        int version;
        bool tagging;
        std::function<void(BinaryWriter2&)> action;
        std::int32_t code;
    };
    static const std::string tooLong(70000, 'a');
    const Case cases[] = {
        {"70000 elements under v2", 2, false, [](auto& w) { w.WriteArrayLength(70000); },
            RemotingErrorCode::ArrayTooLong},
        {"encoding 4 tagged", 4, true, [](auto& w) { w.WriteString(4, "x", 2); }, RemotingErrorCode::InvalidArgument},
        {"object encoding 0", 4, false, [](auto& w) { w.WriteObjectString(0, "x", 2); },
            RemotingErrorCode::InvalidArgument},
        {"elementary type 14", 4, false, [](auto& w) { w.WriteElementaryValue(14, 0); },
            RemotingErrorCode::InvalidElementaryType},
        {"exception untagged", 4, false, [](auto& w) { w.WriteException(true, 1, "x"); },
            RemotingErrorCode::InvalidArgument},
        // Regression: a count above 16 bits used to be cut and the body misframed.
        {"string above 65535 bytes", 4, false, [](auto& w) { w.WriteStringRaw(tooLong.c_str()); },
            RemotingErrorCode::InvalidArgument},
        // Regression: a chunk size of 0 never finished the stream.
        {"stream chunk size 0", 4, false, [](auto& w) { w.WriteStream(tenBytes, 10, 0); },
            RemotingErrorCode::InvalidArgument},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(AbortCodeOf([&] { Encode(c.tagging, c.version, c.action); }), c.code) << c.name;
    }
}

TEST(RemotingTaggedValueTest, ErrorBodiesAfterTheHeader)
{
    RemotingHeader request;
    request.versionAndFlags = 0x4004;
    request.command = 0;
    MemoryTransportStream stream;
    stream.SetDatagramming(false);
    StreamContext context(stream, &request, true);
    BinaryWriter2& writer = context.writer;
    writer.WriteError(true, "ZorlErrors", 0x20000003, "x");
    EXPECT_TRUE(writer.IsResponseStarted());
    EXPECT_TRUE(context.IsResponseStarted());
    Bytes sent = stream.Sent();
    ASSERT_GT(sent.size(), 16u);
    EXPECT_EQ(sent[2], 4); // command Error
    Bytes body(sent.begin() + 16, sent.end());
    Bytes expected{0x09, 0x03, 0x00, 0x00, 0x20, 0x1A, 0x0B, 0x00};
    for (const char* p = "ZorlErrors"; *p != 0; ++p)
    {
        expected.push_back(static_cast<std::uint8_t>(*p));
    }
    expected.insert(expected.end(), {0x00, 0x14, 0x1C, 0x01, 0x00, 0x00, 0x00, 0x1A, 0x02, 0x00, 0x78, 0x00, 0xFF});
    EXPECT_EQ(body, expected);

    // Read back with the reader of a client.
    MemoryTransportStream in(body);
    StreamContext client(in, &request, true, true);
    BinaryReader2& reader = client.reader;
    RemotingErrorInfo info;
    info.ReadConfirmation(client, true);
    EXPECT_EQ(info.errorCode, 0x20000003);
    EXPECT_STREQ(info.category, "ZorlErrors");
    EXPECT_STREQ(info.message, "x");
    EXPECT_EQ(info.errorValue, 0);
    EXPECT_TRUE(RestOf(reader).empty());
}

TEST(RemotingTaggedValueTest, ErrorBodyDetailValueAndVersionOneForm)
{
    RemotingHeader request;
    request.versionAndFlags = 0x4004;
    Bytes body = Encode(true, 4, [&](BinaryWriter2& w) { w.GetContext()->header = request; w.WriteError(false, "ZorlErrors", 7, 0x1234u); });
    MemoryTransportStream in(Bytes(body.begin() + 16, body.end()));
    StreamContext context(in, &request, true);
    BinaryReader2& reader = context.reader;
    EXPECT_EQ(reader.SkipError(false), 0x1234u);

    request.versionAndFlags = 0x4003;
    Bytes old = Encode(true, 3, [&](BinaryWriter2& w) { w.GetContext()->header = request; w.WriteError1xx(false, 0x40000001, "v"); });
    ASSERT_EQ(old.size(), 16u + 4 + 4);
    EXPECT_EQ(old[0], 1);    // version 1
    EXPECT_EQ(old[1], 0x40); // high byte kept
    EXPECT_EQ(old[2], 4);
    EXPECT_EQ(old[6], 8); // dataLength = 1 + 7
    EXPECT_EQ((Bytes(old.begin() + 16, old.end())), (Bytes{0x01, 0, 0, 0x40, 0x02, 0x00, 0x76, 0x00}));
}

// Regression: an error body may hold 0 or 1 objects, but the reader looped over
// any count the peer announced.
TEST(RemotingTaggedValueTest, ErrorBodyWithMoreThanOneObjectIsRefused)
{
    Bytes category{0x1A, 0x02, 0x00, 0x43, 0x00};
    for (std::uint32_t count : {2u, 0xFFFFFFFFu})
    {
        Bytes body{0x09, 0x07, 0, 0, 0};
        body.insert(body.end(), category.begin(), category.end());
        body.insert(body.end(), {0x14, 0x1C, static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8),
                                    static_cast<std::uint8_t>(count >> 16), static_cast<std::uint8_t>(count >> 24)});
        for (std::uint32_t i = 0; i < std::min(count, 3u); ++i)
        {
            body.insert(body.end(), {0x09, 1, 0, 0, 0});
        }
        body.push_back(0xFF);
        RemotingHeader request;
        request.versionAndFlags = 0x4004;
        MemoryTransportStream in(body);
        StreamContext context(in, &request, true, true);
        RemotingErrorInfo info;
        EXPECT_EQ(AbortCodeOf([&] { info.ReadConfirmation(context, true); }), RemotingErrorCode::ProtocolViolation)
            << count;
    }
}

TEST(RemotingTaggedValueTest, ReadsStringsAndCutsLongOnes)
{
    MemoryTransportStream in(Bytes{0x03, 0x00, 0x61, 0x62, 0x00, 0x55});
    StreamContext context(in, nullptr, false);
    BinaryReader2& reader = context.reader;
    char small[2];
    EXPECT_EQ(reader.ReadStringRaw(small, sizeof(small)), 3u);
    EXPECT_STREQ(small, "a");
    EXPECT_EQ(RestOf(reader), Bytes{0x55});

    MemoryTransportStream utf(Bytes{0x1E, 0x06, 0x00, 0x41, 0x00, 0xE9, 0x00, 0x00, 0x00});
    StreamContext utfReaderContext(utf, nullptr, true);
    BinaryReader2& utfReader = utfReaderContext.reader;
    std::uint16_t units[4];
    EXPECT_EQ(utfReader.ReadStringUtf16(units, 4), 3u);
    EXPECT_EQ(units[1], 0x00E9);
}

TEST(RemotingTaggedValueTest, ReadsValues)
{
    MemoryTransportStream in(Bytes{0x09, 0x05, 0, 0, 0, 0x14, 0x09, 0x02, 0, 0, 0, 0x06, 0xFE, 0xFF});
    StreamContext context(in, nullptr, true);
    BinaryReader2& reader = context.reader;
    EXPECT_EQ(reader.ReadUint32(false), 5u);
    std::uint32_t n = 0;
    reader.ReadArrayTag(9, n, false);
    EXPECT_EQ(n, 2u);
    std::uint64_t value = 0;
    std::uint8_t type = reader.ReadRawByte();
    reader.ReadElementaryValue(type, value);
    EXPECT_EQ(static_cast<std::int64_t>(value), -2);
}

TEST(RemotingTaggedValueTest, MalformedInputAbortsWithTheProtocolCode)
{
    struct Case
    {
        const char* name;
        Bytes input;
        bool tagging;
        int version;
        std::function<void(BinaryReader2&)> action;
        std::int32_t code;
    };
    char buffer[16];
    const Case cases[] = {
        {"wrong tag", {0x08, 0, 0, 0, 0}, true, 4, [](auto& r) { r.ReadUint32(false); },
            RemotingErrorCode::ProtocolViolation},
        {"exception at server", {0x28, 0x09, 1, 0, 0, 0}, true, 4, [](auto& r) { r.ReadUint32(false); },
            RemotingErrorCode::ProtocolViolation},
        {"string count 0", {0x00, 0x00}, false, 4, [&](auto& r) { r.ReadStringRaw(buffer, sizeof(buffer)); },
            RemotingErrorCode::ProtocolViolation},
        {"string without NUL", {0x02, 0x00, 0x41, 0x42}, false, 4,
            [&](auto& r) { r.ReadStringRaw(buffer, sizeof(buffer)); }, RemotingErrorCode::ProtocolViolation},
        {"string cut short", {0x10, 0x00, 0x41}, false, 4, [&](auto& r) { r.ReadStringRaw(buffer, sizeof(buffer)); },
            RemotingErrorCode::ConnectionClosed},
        {"huge string skipped past the end", {0xFF, 0xFF, 0x41}, false, 4,
            [&](auto& r) { r.ReadStringRaw(buffer, sizeof(buffer)); }, RemotingErrorCode::ConnectionClosed},
        {"encoding 5", {}, true, 4, [&](auto& r) { r.ReadString(5, buffer, sizeof(buffer)); },
            RemotingErrorCode::InvalidArgument},
        {"struct field count", {0x14, 0x12, 0x02, 0x00, 0, 0, 0, 0}, true, 4,
            [](auto& r) { std::uint32_t n; r.ReadArrayTagStruct(3, n); }, RemotingErrorCode::ProtocolViolation},
        {"elementary type 0", {}, false, 4, [](auto& r) { std::uint64_t v; r.ReadElementaryValue(0, v); },
            RemotingErrorCode::InvalidElementaryType},
        {"old object string with tagging", {0x01, 0x02, 0x00, 0x41, 0x00}, true, 3,
            [&](auto& r) { int e = 0; r.ReadObjectString(buffer, sizeof(buffer), e); },
            RemotingErrorCode::InvalidArgument},
        {"unknown tag skipped", {0x18}, true, 4, [](auto& r) { r.SkipDataTagMessage(); }, RemotingErrorCode::CannotSkip},
        {"untagged message skipped", {}, false, 4, [](auto& r) { r.SkipDataTagMessage(); },
            RemotingErrorCode::CannotSkip},
        {"untagged unframed request", {}, false, 4, [](auto& r) { r.SkipRequest(); }, RemotingErrorCode::CannotSkip},
        {"oversized array count", {0x14, 0x09, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2}, true, 4,
            [](auto& r) { r.SkipDataTagMessage(); }, RemotingErrorCode::ConnectionClosed},
        {"oversized stream chunk", {0x22, 0, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1}, true, 4,
            [](auto& r) { r.SkipDataTagMessage(); }, RemotingErrorCode::ConnectionClosed},
        {"enumerator without end", {0x23, 0x09, 1, 0, 0, 0}, true, 4, [](auto& r) { r.SkipDataTagMessage(); },
            RemotingErrorCode::ConnectionClosed},
        {"error object type 19", {0x09, 1, 0, 0, 0, 0x1A, 1, 0, 0, 0x14, 0x1C, 1, 0, 0, 0, 0x13, 1, 0, 0}, true, 4,
            [](auto& r) { r.SkipError(false); }, RemotingErrorCode::InvalidElementaryType},
    };
    for (const auto& c : cases)
    {
        MemoryTransportStream in(c.input);
        RemotingHeader header;
        header.versionAndFlags = static_cast<std::uint16_t>(c.version);
        StreamContext context(in, &header, c.tagging);
        BinaryReader2& reader = context.reader;
        EXPECT_EQ(AbortCodeOf([&] { c.action(reader); }), c.code) << c.name;
    }
}

TEST(RemotingTaggedValueTest, ClientReadsExceptionInPlaceOfValue)
{
    MemoryTransportStream in(Bytes{0x28, 0x09, 0x0F, 0x00, 0x00, 0x20, 0x1A, 0x03, 0x00, 0x6E, 0x6F, 0x00});
    StreamContext context(in, nullptr, true, true);
    BinaryReader2& reader = context.reader;
    try
    {
        reader.ReadUint32(false);
        FAIL();
    }
    catch (const RemotingAbort& e)
    {
        EXPECT_EQ(e.GetKind(), RemotingAbortKind::Invocation);
        EXPECT_EQ(e.GetErrorCode(), 0x2000000f);
        EXPECT_EQ(e.GetResultCode(), 0x2000000f);
        EXPECT_EQ(e.GetMessage(), "no");
    }
}

TEST(RemotingTaggedValueTest, SkipsWholeMessages)
{
    struct Case
    {
        const char* name;
        Bytes input;
    };
    const Case cases[] = {
        {"code and string", {0x09, 0x01, 0x00, 0x00, 0x00, 0x1A, 0x02, 0x00, 0x41, 0x00, 0xFF}},
        {"array of objects", {0x14, 0x1C, 0x02, 0, 0, 0, 0x09, 1, 2, 3, 4, 0x1A, 0x01, 0x00, 0x00, 0xFF}},
        {"stream", {0x22, 0x03, 0, 0, 0, 0x03, 0, 0, 0, 7, 8, 9, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"enumerator", {0x23, 0x05, 0x01, 0x02, 0x01, 0x00, 0x00, 0xFF}},
        {"struct fields", {0x12, 0x02, 0x00, 0x05, 0x01, 0x0D, 1, 2, 3, 4, 5, 6, 7, 8, 0xFF}},
        {"object array inside object", {0x1C, 0x14, 0x1C, 0x01, 0, 0, 0, 0x05, 0x07, 0xFF}},
        {"date time", {0x17, 1, 2, 3, 4, 5, 6, 7, 8, 0xFF}},
    };
    for (const auto& c : cases)
    {
        Bytes input = c.input;
        input.push_back(0xAA);
        MemoryTransportStream in(input);
        StreamContext context(in, nullptr, true);
        BinaryReader2& reader = context.reader;
        EXPECT_EQ(AbortCodeOf([&] { reader.SkipDataTagMessage(); }), std::nullopt) << c.name;
        EXPECT_EQ(RestOf(reader), Bytes{0xAA}) << c.name;
    }
}

TEST(RemotingTaggedValueTest, DeepNestingIsBounded)
{
    // Regression: nested object arrays recursed without limit on hostile input.
    Bytes input{0x1C};
    for (int i = 0; i < 10000; ++i)
    {
        input.insert(input.end(), {0x14, 0x1C, 0x01, 0, 0, 0});
    }
    MemoryTransportStream in(input);
    StreamContext context(in, nullptr, true);
    BinaryReader2& reader = context.reader;
    EXPECT_EQ(AbortCodeOf([&] { reader.SkipDataTagMessage(); }), RemotingErrorCode::ProtocolViolation);

    Bytes enumerators(5000, 0x23);
    MemoryTransportStream in2(enumerators);
    StreamContext reader2Context(in2, nullptr, true);
    BinaryReader2& reader2 = reader2Context.reader;
    EXPECT_EQ(AbortCodeOf([&] { reader2.SkipDataTagMessage(); }), RemotingErrorCode::ProtocolViolation);
}

TEST(RemotingTaggedValueTest, ReadsStreamsInChunks)
{
    Bytes encoded{0x22, 10, 0, 0, 0};
    Bytes chunks = Encode(false, 4, [](BinaryWriter2& w) { w.WriteStream(tenBytes, 10, 4); });
    encoded.insert(encoded.end(), chunks.begin(), chunks.end());
    encoded.insert(encoded.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    MemoryTransportStream in(encoded);
    StreamContext context(in, nullptr, true);
    BinaryReader2& reader = context.reader;
    std::uint32_t length = 0, chunkLeft = 0, received = 0;
    reader.BeginReadStream(length, chunkLeft, received);
    EXPECT_EQ(length, 10u);
    Bytes data;
    std::uint8_t buffer[3];
    while (reader.ReadStream(buffer, sizeof(buffer), 0, received, chunkLeft))
    {
        data.insert(data.end(), buffer, buffer + received);
    }
    EXPECT_EQ(data, Bytes(std::begin(tenBytes), std::end(tenBytes)));
    EXPECT_TRUE(RestOf(reader).empty());
}
