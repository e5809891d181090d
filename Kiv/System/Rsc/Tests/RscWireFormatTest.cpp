#include "Kiv/System/Rsc/Services/RscCodec.hpp"
#include "Kiv/System/Rsc/Services/RscEnumeratorMode.hpp"
#include "Kiv/System/Rsc/Services/RscStream.hpp"
#include "Kiv/System/Rsc/Services/RscValue.hpp"
#include "Kiv/System/Rsc/Services/RscWriteEnumerator.hpp"
#include "Kiv/System/Rsc/Tests/RscTestStruct.hpp"
#include "Kiv/System/Rsc/Tests/RscWireTestSupport.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Kiv::System::Rsc::Services;
using namespace Kiv::System::Rsc::Services::Tests;

namespace
{
enum class Color : std::int32_t
{
    Red = 5,
};

struct WireCase
{
    const char* name;
    WireSettings settings;
    std::function<void(RscWriter&)> action;
    Bytes expected;
};

const WireSettings tagged{true, 4, false};
const WireSettings untagged{false, 4, false};
const WireSettings taggedV2{true, 2, false};
const WireSettings taggedV3{true, 3, false};

const std::uint8_t tenBytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
} // namespace

// The byte forms every peer of a remote call relies on.
TEST(RscWireFormatTest, WritesExactBytes)
{
    const WireCase cases[] = {
        {"Bool true tagged", tagged, [](auto& w) { w.Write(true); }, {0x02, 0x01}},
        {"Bool true untagged", untagged, [](auto& w) { w.Write(true); }, {0x01}},
        {"Int32 5 tagged", tagged, [](auto& w) { w.Write(std::int32_t{5}); }, {0x08, 0x05, 0, 0, 0}},
        {"Int32 5 untagged", untagged, [](auto& w) { w.Write(std::int32_t{5}); }, {0x05, 0, 0, 0}},
        {"32-bit enum as Int32", tagged, [](auto& w) { w.Write(Color::Red); }, {0x08, 0x05, 0, 0, 0}},
        {"Int16 -2", tagged, [](auto& w) { w.Write(std::int16_t{-2}); }, {0x06, 0xFE, 0xFF}},
        {"Uint64", tagged, [](auto& w) { w.Write(std::uint64_t{0x0102030405060708ull}); },
            {0x0B, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"Real32 1.0", tagged, [](auto& w) { w.Write(1.0f); }, {0x0C, 0x00, 0x00, 0x80, 0x3F}},
        {"Real64 -2.0", tagged, [](auto& w) { w.Write(-2.0); }, {0x0D, 0, 0, 0, 0, 0, 0, 0, 0xC0}},
        {"Char", tagged, [](auto& w) { w.Write(u'\u00E9'); }, {0x03, 0xE9, 0x00}},
        {"abc tagged, capacity 512", tagged, [](auto& w) { w.Write(RscString<512>("abc")); },
            {0x13, 0x04, 0x00, 0x61, 0x62, 0x63, 0x00}},
        {"abc untagged", untagged, [](auto& w) { w.Write(RscString<512>("abc")); },
            {0x04, 0x00, 0x61, 0x62, 0x63, 0x00}},
        {"ansi string", tagged,
            [](auto& w) { w.GetRemotingWriter().WriteStringInternal("x", 8, RscStringEncoding::Ansi, true); },
            {0x1A, 0x02, 0x00, 0x78, 0x00}},
        {"strings a, bc, version 2", taggedV2,
            [](auto& w) { w.Write(std::vector<RscString<8>>{"a", "bc"}); },
            {0x14, 0x13, 0x02, 0x00, 0x02, 0x00, 0x61, 0x00, 0x03, 0x00, 0x62, 0x63, 0x00}},
        {"strings a, bc, version 3", taggedV3,
            [](auto& w) { w.Write(std::vector<RscString<8>>{"a", "bc"}); },
            {0x14, 0x13, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x61, 0x00, 0x03, 0x00, 0x62, 0x63, 0x00}},
        {"Int16 array", tagged, [](auto& w) { w.Write(std::vector<std::int16_t>{1, -1}); },
            {0x14, 0x06, 0x02, 0, 0, 0, 0x01, 0x00, 0xFF, 0xFF}},
        {"Bool array", tagged, [](auto& w) { w.Write(std::vector<bool>{true, false}); },
            {0x14, 0x02, 0x02, 0, 0, 0, 0x01, 0x00}},
        {"struct", tagged, [](auto& w) { w.Write(TestPoint(7, "p")); },
            {0x12, 0x02, 0x00, 0x08, 0x07, 0, 0, 0, 0x13, 0x02, 0x00, 0x70, 0x00}},
        {"struct array", tagged, [](auto& w) { w.Write(std::vector<TestPoint>{TestPoint(1, "")}); },
            {0x14, 0x12, 0x02, 0x00, 0x01, 0, 0, 0, 0x08, 0x01, 0, 0, 0, 0x13, 0x01, 0x00, 0x00}},
        {"variant array", tagged,
            [](auto& w) { w.Write(std::vector<RscVariant<16>>{RscVariant<16>(std::uint8_t{3})}); },
            {0x14, 0x1C, 0x01, 0, 0, 0, 0x05, 0x03}},
        {"DateTime", tagged,
            [](auto& w) { w.Write(Kiv::DateTime(1, Kiv::DateTimeKind::Utc)); },
            {0x17, 0x01, 0, 0, 0, 0, 0, 0, 0x40}},
        {"version 1.2.3.4", tagged, [](auto& w) { w.Write(RscVersion(1, 2, 3, 4)); },
            {0x18, 1, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0}},
        {"security token", tagged, [](auto& w) { w.WriteSecurityToken(0x11223344); },
            {0x27, 0x09, 0x44, 0x33, 0x22, 0x11}},
        {"security token untagged", untagged, [](auto& w) { w.WriteSecurityToken(1); }, {0x09, 0x01, 0, 0, 0}},
        {"stream of 10 bytes", tagged,
            [](auto& w) {
                RscStream stream(w.GetRemotingWriter());
                stream.BeginWrite();
                stream.Write(tenBytes, sizeof(tenBytes));
                stream.Flush();
            },
            {0x22, 0xFF, 0xFF, 0xFF, 0x7F, 0x0A, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"enumerator of three Int32", tagged,
            [](auto& w) {
                RscWriteEnumerator<std::int32_t> e(w.GetRemotingWriter(), RscEnumeratorMode::Standard);
                e.BeginWrite();
                e.WriteNext(1);
                e.WriteNext(2);
                e.WriteNext(3);
                e.EndWrite();
            },
            {0x23, 0x08, 1, 0, 0, 0, 0x08, 2, 0, 0, 0, 0x08, 3, 0, 0, 0, 0x00}},
        {"empty standard enumerator", tagged,
            [](auto& w) {
                RscWriteEnumerator<std::int32_t> e(w.GetRemotingWriter(), RscEnumeratorMode::Standard);
                e.BeginWrite();
                e.EndWrite();
            },
            {0x23, 0x00}},
        {"empty array enumerator", tagged,
            [](auto& w) {
                RscWriteEnumerator<std::int32_t> e(w.GetRemotingWriter(), RscEnumeratorMode::Array);
                e.BeginWrite(0);
                e.EndWrite();
            },
            {0x14, 0x08, 0, 0, 0, 0}},
        {"struct enumerator", tagged,
            [](auto& w) {
                RscWriteEnumerator<TestPoint> e(w.GetRemotingWriter(), RscEnumeratorMode::Standard);
                e.BeginWrite();
                e.WriteNext(TestPoint(2, ""));
                e.EndWrite();
            },
            {0x23, 0x12, 0x02, 0x00, 0x08, 2, 0, 0, 0, 0x13, 0x01, 0x00, 0x00, 0x00}},
        {"object string, version 3", taggedV3, [](auto& w) { w.Write(RscVariant<16>("ab")); },
            {0x0E, 0x02, 0x03, 0x00, 0x61, 0x62, 0x00}},
        {"object string, version 4", tagged, [](auto& w) { w.Write(RscVariant<16>("ab")); },
            {0x13, 0x03, 0x00, 0x61, 0x62, 0x00}},
        {"object secure string", tagged,
            [](auto& w) { w.Write(RscVariant<16>::CreateString("s", RscType::SecureString)); },
            {0x24, 0x02, 0x00, 0x73, 0x00}},
        {"object IecTime", tagged,
            [](auto& w) { w.Write(RscVariant<16>::CreateIecValue(RscType::IecTime, 1)); }, {0x29, 1, 0, 0, 0}},
        {"object Void", tagged,
            [](auto& w) {
                RscVariant<16> v;
                v.SetType(RscType::Void);
                w.Write(v);
            },
            {0x01}},
        {"object struct header", tagged, [](auto& w) { w.Write(RscVariant<16>::CreateStruct(3)); },
            {0x12, 0x03, 0x00}},
        {"object struct header untagged", untagged, [](auto& w) { w.Write(RscVariant<16>::CreateStruct(3)); }, {}},
        {"array information, 2 dimensions", tagged,
            [](auto& w) { w.Write(RscVariant<32>(RscArrayInformation{4, 2, RscType::Int32, 0})); },
            {0x14, 0x14, 0x08, 0x04, 0, 0, 0}},
        {"array information of structs", tagged,
            [](auto& w) { w.Write(RscVariant<32>(RscArrayInformation{1, 1, RscType::Struct, 5})); },
            {0x14, 0x12, 0x05, 0x00, 0x01, 0, 0, 0}},
        {"RscValue Struct writes the count in two bytes", tagged,
            [](auto& w) {
                std::uint32_t fieldCount = 2;
                RscValue::Write(w.GetRemotingWriter(), RscType::Struct, &fieldCount, 0);
            },
            {0x02, 0x00}},
        {"RscValue String", tagged,
            [](auto& w) {
                char text[8] = "hi";
                RscValue::Write(w.GetRemotingWriter(), RscType::String, text, sizeof(text));
            },
            {0x03, 0x00, 0x68, 0x69, 0x00}},
        {"field count and begin struct untagged", untagged,
            [](auto& w) {
                w.GetRemotingWriter().WriteFieldCount(0x0102);
                w.GetRemotingWriter().WriteBeginStruct(4);
            },
            {0x02, 0x01}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Encode(c.settings, c.action), c.expected) << c.name;
    }
}

TEST(RscWireFormatTest, ArrayLengthsFollowTheProtocolVersion)
{
    EXPECT_EQ(AbortCodeOf([] { Encode(taggedV2, [](auto& w) { w.GetRemotingWriter().WriteArrayLength(70000); }); }),
        0x40000009u);
    EXPECT_EQ(Encode(taggedV3, [](auto& w) { w.GetRemotingWriter().WriteArrayLength(70000); }),
        (Bytes{0x70, 0x11, 0x01, 0x00}));
    EXPECT_EQ(Encode(taggedV2, [](auto& w) { w.GetRemotingWriter().WriteArrayLength(65535); }), (Bytes{0xFF, 0xFF}));
    // Under a client call the same abort reaches the caller as RscException.
    WireSettings client = taggedV2;
    client.client = true;
    Outcome outcome =
        OutcomeOf([&] { Encode(client, [](auto& w) { w.GetRemotingWriter().WriteArrayLength(70000); }); });
    EXPECT_EQ(outcome.kind, Outcome::Kind::RscException);
    EXPECT_EQ(outcome.code, 0x40000009u);
    EXPECT_EQ(outcome.message, "Internal error in service method occurs.");
}

TEST(RscWireFormatTest, OverLongStringsAreRefusedBeforeAnyByte)
{
    const std::string fits(511, 'a');
    const std::string tooLong(512, 'a');
    EXPECT_EQ(Encode(tagged, [&](auto& w) {
        w.GetRemotingWriter().WriteStringInternal(fits.c_str(), 512, RscStringEncoding::Utf8, true);
    }).size(), 1u + 2u + 512u);
    auto [written, outcome] = EncodeOutcome(tagged, [&](auto& w) {
        w.Write(true);
        w.GetRemotingWriter().WriteStringInternal(tooLong.c_str(), 512, RscStringEncoding::Utf8, true);
    });
    EXPECT_EQ(written, (Bytes{0x02, 0x01})) << "nothing of the string";
    EXPECT_EQ(outcome.kind, Outcome::Kind::OtherException);
    EXPECT_EQ(outcome.message.rfind("Parameter is out of range: 'pString' = 'aaa", 0), 0u) << outcome.message;
    EXPECT_EQ(AbortCodeOf([] {
        Encode(tagged, [](auto& w) {
            w.GetRemotingWriter().WriteStringInternal("x", 8, RscStringEncoding::None, true);
        });
    }), 0x2000000Au);
}

TEST(RscWireFormatTest, UnsupportedValuesFailBeforeAnyByte)
{
    struct Case
    {
        const char* name;
        std::function<void(RscWriter&)> action;
        std::string message;
    };
    const Case cases[] = {
        {"variant None", [](auto& w) { w.Write(RscVariant<16>()); }, "DataType 'None' not supported by RscVariant."},
        {"variant Char", [](auto& w) { w.Write(RscVariant<16>(u'x')); },
            "DataType 'Char' not supported by RscVariant."},
        {"variant AnsiString", [](auto& w) { w.Write(RscVariant<16>::CreateString("a", RscType::AnsiString)); },
            "DataType 'AnsiString' not supported by RscVariant."},
        {"variant unspecified DateTime", [](auto& w) { w.Write(RscVariant<16>(Kiv::DateTime(5))); },
            "DateTimeKind Unspecified not supported."},
        {"unspecified DateTime", [](auto& w) { w.Write(Kiv::DateTime(5)); }, "DateTimeKind Unspecified not supported."},
        {"RscValue IecDate",
            [](auto& w) {
                std::uint64_t value = 0;
                RscValue::Write(w.GetRemotingWriter(), RscType::IecDate, &value, 0);
            },
            "RscType IecDate not supported."},
        {"RscValue Guid",
            [](auto& w) {
                std::uint8_t value[16] = {};
                RscValue::Write(w.GetRemotingWriter(), RscType::Guid, value, 0);
            },
            "RscType Guid not supported."},
    };
    for (const auto& c : cases)
    {
        auto [written, outcome] = EncodeOutcome(tagged, c.action);
        EXPECT_EQ(outcome.kind, Outcome::Kind::OtherException) << c.name;
        EXPECT_EQ(outcome.message, c.message) << c.name;
        EXPECT_TRUE(written.empty()) << c.name;
    }
}

TEST(RscWireFormatTest, ErrorAnswersAfterTheResponseHeader)
{
    struct Case
    {
        const char* name;
        std::function<void(RemotingWriter&)> action;
        Bytes body;
    };
    const Case cases[] = {
        {"with a 32-bit value", [](auto& w) { w.WriteError("E", 0x40000003, 7); },
            {0x09, 0x03, 0, 0, 0x40, 0x1A, 0x02, 0x00, 'E', 0x00, 0x14, 0x1C, 0x01, 0, 0, 0, 0x09, 0x07, 0, 0, 0}},
        {"with a message", [](auto& w) { w.WriteError("E", 0x2000000A, "no"); },
            {0x09, 0x0A, 0, 0, 0x20, 0x1A, 0x02, 0x00, 'E', 0x00, 0x14, 0x1C, 0x01, 0, 0, 0, 0x1A, 0x03, 0x00, 'n',
                'o', 0x00}},
        {"without message", [](auto& w) { w.WriteError("E", 1, static_cast<const char*>(nullptr)); },
            {0x09, 0x01, 0, 0, 0, 0x1A, 0x02, 0x00, 'E', 0x00, 0x14, 0x1C, 0, 0, 0, 0}},
        {"confirmation", [](auto& w) { w.WriteConfirmation(false); }, {}},
    };
    for (const auto& c : cases)
    {
        Bytes bytes = Encode(tagged, [&](RscWriter& w) { c.action(w.GetRemotingWriter()); });
        ASSERT_GE(bytes.size(), 16u) << c.name;
        EXPECT_EQ(Bytes(bytes.begin() + 16, bytes.end()), c.body) << c.name;
        const std::uint16_t command = static_cast<std::uint16_t>(bytes[2] | bytes[3] << 8);
        EXPECT_EQ(command == 4, c.body.size() > 0) << c.name << ": the error command, " << command;
    }
}
