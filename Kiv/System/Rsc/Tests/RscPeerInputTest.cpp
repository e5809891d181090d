#include "Kiv/System/Rsc/Services/RscCodec.hpp"
#include "Kiv/System/Rsc/Services/RscReadEnumerator.hpp"
#include "Kiv/System/Rsc/Services/RscStream.hpp"
#include "Kiv/System/Rsc/Tests/RscTestStruct.hpp"
#include "Kiv/System/Rsc/Tests/RscWireTestSupport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kiv::System::Rsc::Services;
using namespace Kiv::System::Rsc::Services::Tests;

namespace
{
const WireSettings server{true, 4, false};
const WireSettings client{true, 4, true};
constexpr std::uint32_t ProtocolViolation = 0x40000007;
constexpr std::uint32_t ConnectionClosed = 0x40001006;

Bytes Le32(std::uint32_t v)
{
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
        static_cast<std::uint8_t>(v >> 24)};
}

struct PeerCase
{
    const char* name;
    Bytes input;
    std::function<void(RscReader&)> read;
    // Transport abort code on the server side, RscException code on the client side.
    std::uint32_t code;
};
} // namespace

// Bad bytes from a peer end in the protocol's codes through the transport's
// aborts (RscException under a client call); nothing crashes, nothing is
// taken for a value.
TEST(RscPeerInputTest, BadInputAbortsWithTheProtocolCodes)
{
    const PeerCase cases[] = {
        {"wrong tag", {0x09, 1, 0, 0, 0}, [](auto& r) { r.template Read<std::int32_t>(); }, ProtocolViolation},
        {"empty string", {0x13, 0x00, 0x00}, [](auto& r) { r.template Read<RscString<8>>(); }, ProtocolViolation},
        {"unterminated string", {0x13, 0x02, 0x00, 0x61, 0x62}, [](auto& r) { r.template Read<RscString<8>>(); },
            ProtocolViolation},
        {"struct with 3 fields where 2 are expected", {0x12, 0x03, 0x00},
            [](auto& r) { r.template Read<TestPoint>(); }, ProtocolViolation},
        {"struct array with a wrong field count", {0x14, 0x12, 0x01, 0x00, 0x00, 0, 0, 0},
            [](auto& r) { r.template Read<std::vector<TestPoint>>(); }, ProtocolViolation},
        {"string array announced as Int32 array", {0x14, 0x08, 0x01, 0, 0, 0},
            [](auto& r) { r.template Read<std::vector<RscString<8>>>(); }, ProtocolViolation},
        {"truncated value", {0x08, 0x01}, [](auto& r) { r.template Read<std::int32_t>(); }, ConnectionClosed},
        {"array longer than its data", Concat({{0x14, 0x08}, Le32(1000), Le32(1)}),
            [](auto& r) { r.template Read<std::vector<std::int32_t>>(); }, ConnectionClosed},
        {"array nested too deeply", Concat({Bytes(40, 0x14), {0x08}, Le32(1)}),
            [](auto& r) { r.template Read<RscVariant<32>>(); }, ProtocolViolation},
        {"stream with a bad tag", {0x23, 0xFF, 0xFF, 0xFF, 0x7F},
            [](auto& r) {
                RscStream stream(r.GetRemotingReader());
                stream.BeginRead();
            },
            ProtocolViolation},
    };
    for (const auto& c : cases)
    {
        for (const WireSettings& settings : {server, client})
        {
            WireReader reader(c.input, settings);
            Outcome outcome = OutcomeOf([&] { c.read(reader.Get()); });
            EXPECT_EQ(outcome.kind, settings.client ? Outcome::Kind::RscException : Outcome::Kind::TransportAbort)
                << c.name << (settings.client ? " (client)" : " (server)") << ": " << outcome.message;
            EXPECT_EQ(outcome.code, c.code) << c.name;
        }
    }
}

TEST(RscPeerInputTest, OverLongStringIsSkippedAndReported)
{
    // 600 bytes announced (with terminator) into a buffer of 512.
    Bytes input = Concat({{0x13}, {0x58, 0x02}, Bytes(599, 'q'), {0x00}, {0x08, 0x2A, 0, 0, 0}});
    WireReader reader(input, server);
    RscString<512> text;
    Outcome outcome = OutcomeOf([&] { reader.Get().Read(text); });
    EXPECT_EQ(outcome.kind, Outcome::Kind::OtherException);
    EXPECT_EQ(outcome.message, "Parameter is out of range: 'count' = '512'");
    EXPECT_EQ(text.GetLength(), 511u);
    EXPECT_EQ(reader.Get().Read<std::int32_t>(), 42) << "the stream stays aligned";
}

TEST(RscPeerInputTest, ObjectValuesTheVariantCannotHold)
{
    struct Case
    {
        const char* name;
        Bytes input;
        std::string message;
    };
    const Case cases[] = {
        {"Char", {0x03, 0x41, 0x00}, "RscType Char not supported."},
        {"old string form", {0x0E, 0x02, 0x02, 0x00, 0x61, 0x00}, "RscType 14 not supported."},
        {"AnsiString", {0x1A, 0x02, 0x00, 0x61, 0x00}, "RscType AnsiString not supported."},
        {"Exception", {0x28}, "RscType Exception not supported."},
        {"Version", Concat({{0x18}, Bytes(16, 0)}),
            "Type RscVersion and RscGuid are currently not supported by RscVariant"},
        {"Guid", Concat({{0x19}, Bytes(16, 0)}),
            "Type RscVersion and RscGuid are currently not supported by RscVariant"},
        {"unspecified DateTime", {0x17, 1, 0, 0, 0, 0, 0, 0, 0}, "DateTimeKind Unspecified not supported."},
        {"text longer than the variant", Concat({{0x13, 0x11, 0x00}, Bytes(16, 'a'), {0}}),
            "Parameter is out of range: 'count' = '16'"},
    };
    for (const auto& c : cases)
    {
        WireReader reader(c.input, server);
        RscVariant<16> value;
        Outcome outcome = OutcomeOf([&] { reader.Get().Read(value); });
        EXPECT_EQ(outcome.kind, Outcome::Kind::OtherException) << c.name;
        EXPECT_EQ(outcome.message, c.message) << c.name;
    }
}

TEST(RscPeerInputTest, EnumeratorElementsAreChecked)
{
    struct Case
    {
        const char* name;
        Bytes input;
        std::string message;
    };
    const Case cases[] = {
        {"wrong element type", {0x23, 0x09, 1, 0, 0, 0},
            "Read false enumerator Tag: expected 'Struct', received 'Uint32'"},
        {"wrong field count", {0x23, 0x12, 0x05, 0x00}, "Read false struct field count: expected '2', received '5'"},
    };
    for (const auto& c : cases)
    {
        WireReader reader(c.input, server);
        RscReadEnumerator<TestPoint> enumerator(reader.Remoting(), RscEnumeratorMode::Standard);
        TestPoint point;
        Outcome outcome = OutcomeOf([&] {
            enumerator.BeginRead();
            enumerator.ReadNext(point);
        });
        enumerator.EndRead();
        EXPECT_EQ(outcome.kind, Outcome::Kind::RscException) << c.name;
        EXPECT_EQ(outcome.code, ProtocolViolation) << c.name;
        EXPECT_EQ(outcome.message, c.message) << c.name;
    }
}

TEST(RscPeerInputTest, StringEncodingByteUnderDataTagging)
{
    WireReader tagged(Bytes{0x02}, server);
    Outcome outcome = OutcomeOf([&] { tagged.Remoting().ReadStringEncoding(); });
    EXPECT_EQ(outcome.kind, Outcome::Kind::RscException);
    EXPECT_EQ(outcome.code, ProtocolViolation);
    EXPECT_EQ(outcome.message, "String encoding already marshalled with data tag");
    WireReader plain(Bytes{0x02}, WireSettings{false, 4, false});
    EXPECT_EQ(plain.Remoting().ReadStringEncoding(), RscStringEncoding::Utf8);
}

// Pins the fault that a negative stream chunk length other than the end mark
// was taken as a length and desynchronised the connection.
TEST(RscPeerInputTest, NegativeStreamChunkLengthIsAProtocolViolation)
{
    for (std::uint32_t chunk : {0xFFFFFFFEu, 0x80000000u})
    {
        for (const WireSettings& settings : {server, client})
        {
            Bytes input = Concat({{0x22}, Le32(0x7FFFFFFF), Le32(3), {1, 2, 3}, Le32(chunk), Bytes(8, 0)});
            WireReader reader(input, settings);
            RscStream stream(reader.Remoting());
            std::uint8_t buffer[16];
            Outcome outcome = OutcomeOf([&] {
                stream.BeginRead();
                EXPECT_EQ(stream.Read(buffer, sizeof(buffer)), 3);
                stream.Read(buffer, sizeof(buffer));
            });
            EXPECT_NE(outcome.kind, Outcome::Kind::Success) << std::hex << chunk;
            EXPECT_EQ(outcome.code, ProtocolViolation) << std::hex << chunk;
        }
    }
}

// Pins the fault that an output vector was reserved to the length the peer
// announced, so a few bytes could make the reader allocate gigabytes.
TEST(RscPeerInputTest, AnnouncedLengthReservesABoundedAmount)
{
    using Codec = RscCodec<std::vector<RscVariant<512>>>;
    Bytes input = Concat({{0x14, 0x1C}, Le32(0xFFFFFFFF), {0x05, 0x01}});
    WireReader reader(input, server);
    std::vector<RscVariant<512>> values;
    EXPECT_EQ(AbortCodeOf([&] { reader.Get().Read(values); }), ConnectionClosed);
    EXPECT_EQ(values.size(), 1u) << "the element that arrived";
    EXPECT_LE(values.capacity(), Codec::GetReserveLimit());
    EXPECT_LE(Codec::GetReserveLimit() * sizeof(RscVariant<512>), Codec::MaxReserveBytes);

    // A short array still gets its whole length reserved at once.
    Bytes small = Concat({{0x14, 0x08}, Le32(3), Le32(1), Le32(2), Le32(3)});
    WireReader smallReader(small, server);
    std::vector<std::int32_t> numbers;
    smallReader.Get().Read(numbers);
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 2, 3}));
}

// Pins the fault that a server's exception reported in place of a result (tag
// 40) reached the caller with the default message instead of the server's text.
TEST(RscPeerInputTest, ExceptionTagKeepsTheServersCodeAndText)
{
    Bytes text{'B', 'a', 'd', ' ', '{', '0', '}', 0};
    Bytes input = Concat({{0x28, 0x09}, Le32(0x4000000B), {0x1A, static_cast<std::uint8_t>(text.size()), 0x00}, text});
    WireReader reader(input, client);
    Outcome outcome = OutcomeOf([&] { reader.Get().Read<std::int32_t>(); });
    EXPECT_EQ(outcome.kind, Outcome::Kind::RscException);
    EXPECT_EQ(outcome.code, 0x4000000Bu);
    EXPECT_EQ(outcome.message, "Bad {0}") << "the text as sent, not formatted";

    // On the server side the same byte is only a wrong tag.
    WireReader serverReader(input, server);
    EXPECT_EQ(AbortCodeOf([&] { serverReader.Get().Read<std::int32_t>(); }), ProtocolViolation);
}

TEST(RscPeerInputTest, SecurityTokenWithAnotherObjectTypeIsReadAllTheSame)
{
    WireReader reader(Bytes{0x27, 0x08, 0x05, 0, 0, 0}, server);
    EXPECT_EQ(reader.Get().ReadSecurityToken(), 5u);
}

// Pins: each 1-byte Void element of a variant vector became a 536-byte
// variant before anything was checked, so 200 KB on the wire held 107 MB on
// the server. What the decoded arguments allocate is counted as elements
// arrive and a request over the bound ends its connection with 0x40000009.
TEST(RscPeerInputTest, ElementsOverTheRequestsAllocationBoundAbortAsTheyArrive)
{
    constexpr std::uint32_t ArrayTooLong = 0x40000009;
    constexpr std::uint32_t elements = 200000;
    const Bytes voids = Concat({{0x14, 0x1C}, Le32(elements), Bytes(elements, 0x01)});
    struct Case
    {
        const char* name;
        std::uint64_t limit;
        bool aborts;
    };
    const Case cases[] = {
        {"the default bound", 16u * 1024 * 1024, true},
        {"a bound that holds them", 200u * 1024 * 1024, false},
    };
    for (const Case& c : cases)
    {
        WireReader reader(voids, server);
        reader.Get().GetRemotingReader().SetAllocationLimit(c.limit);
        std::vector<RscVariant<512>> values;
        const Outcome outcome = OutcomeOf([&] { reader.Get().Read(values); });
        if (c.aborts)
        {
            EXPECT_EQ(outcome.kind, Outcome::Kind::TransportAbort) << c.name << ": " << outcome.message;
            EXPECT_EQ(outcome.code, ArrayTooLong) << c.name;
            EXPECT_LE(values.size() * sizeof(RscVariant<512>), c.limit) << c.name;
        }
        else
        {
            EXPECT_EQ(outcome.kind, Outcome::Kind::Success) << c.name << ": " << outcome.message;
            EXPECT_EQ(values.size(), elements) << c.name;
        }
    }
    // Counted per request: two vectors that each fit share one bound.
    const Bytes ints = Concat({{0x14, 0x08}, Le32(1000), Bytes(4000, 0x01)});
    WireReader reader(Concat({ints, ints}), server);
    reader.Get().GetRemotingReader().SetAllocationLimit(6000);
    std::vector<std::int32_t> first;
    std::vector<std::int32_t> second;
    EXPECT_EQ(OutcomeOf([&] { reader.Get().Read(first); }).kind, Outcome::Kind::Success);
    EXPECT_EQ(OutcomeOf([&] { reader.Get().Read(second); }).code, ArrayTooLong);
}
