#include "Kiv/System/Commons/Configuration/Uuid.hpp"
#include "Kiv/System/Rsc/Services/RscArrayReader.hpp"
#include "Kiv/System/Rsc/Services/RscArrayWriter.hpp"
#include "Kiv/System/Rsc/Services/RscCodec.hpp"
#include "Kiv/System/Rsc/Services/RscReadEnumerator.hpp"
#include "Kiv/System/Rsc/Services/RscStructReader.hpp"
#include "Kiv/System/Rsc/Services/RscStructWriter.hpp"
#include "Kiv/System/Rsc/Services/RscWriteEnumerator.hpp"
#include "Kiv/System/Rsc/Tests/RscTestStruct.hpp"
#include "Kiv/System/Rsc/Tests/RscWireTestSupport.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace Kiv::System::Rsc::Services;
using namespace Kiv::System::Rsc::Services::Tests;

namespace
{
enum class Level : std::uint8_t
{
    Low = 1,
    High = 200,
};

// Every form of the connection: tagging on and off, old and new array lengths
// and object strings.
const WireSettings allSettings[] = {
    {true, 4, false},
    {true, 3, false},
    {true, 2, false},
    {false, 4, false},
    {false, 2, false},
    {true, 4, true},
};

std::string Describe(const WireSettings& s)
{
    return std::string(s.tagging ? "tagged" : "untagged") + " v" + std::to_string(s.version) +
           (s.client ? " client" : "");
}

// Writes the value, reads it back into a fresh object and checks that the
// reader took exactly the bytes the writer wrote.
template <class T>
T RoundTrip(const WireSettings& settings, const T& value)
{
    Bytes bytes = Encode(settings, [&](RscWriter& w) {
        w.Write(value);
        w.Write(std::uint8_t{0x5A});
    });
    WireReader reader(bytes, settings);
    T result{};
    reader.Get().Read(result);
    EXPECT_EQ(reader.Get().Read<std::uint8_t>(), 0x5A) << "the next value follows directly";
    EXPECT_TRUE(reader.Rest().empty());
    return result;
}
} // namespace

TEST(RscRoundTripTest, ElementaryValuesAndEnumerations)
{
    for (const auto& s : allSettings)
    {
        SCOPED_TRACE(Describe(s));
        EXPECT_EQ(RoundTrip(s, true), true);
        EXPECT_EQ(RoundTrip(s, false), false);
        EXPECT_EQ(RoundTrip(s, u'\uFFFE'), u'\uFFFE');
        EXPECT_EQ(RoundTrip(s, std::numeric_limits<std::int8_t>::min()), std::numeric_limits<std::int8_t>::min());
        EXPECT_EQ(RoundTrip(s, std::uint8_t{255}), 255);
        EXPECT_EQ(RoundTrip(s, std::int16_t{-12345}), -12345);
        EXPECT_EQ(RoundTrip(s, std::uint16_t{54321}), 54321);
        EXPECT_EQ(RoundTrip(s, std::numeric_limits<std::int32_t>::min()), std::numeric_limits<std::int32_t>::min());
        EXPECT_EQ(RoundTrip(s, std::uint32_t{0xDEADBEEF}), 0xDEADBEEF);
        EXPECT_EQ(RoundTrip(s, std::numeric_limits<std::int64_t>::min()), std::numeric_limits<std::int64_t>::min());
        EXPECT_EQ(RoundTrip(s, std::uint64_t{0xFEDCBA9876543210ull}), 0xFEDCBA9876543210ull);
        EXPECT_EQ(RoundTrip(s, 3.5f), 3.5f);
        EXPECT_EQ(RoundTrip(s, -1e300), -1e300);
        EXPECT_EQ(RoundTrip(s, Level::High), Level::High);
    }
}

TEST(RscRoundTripTest, TextsTimesGuidsVersionsAndStructs)
{
    auto uuid = Kiv::System::Commons::Configuration::Uuid::Parse("0f1e2d3c-4b5a-4978-8796-a5b4c3d2e1f0");
    Kiv::DateTime utc(2030, 1, 2, 3, 4, 5, 6, 7, Kiv::DateTimeKind::Utc);
    for (const auto& s : allSettings)
    {
        SCOPED_TRACE(Describe(s));
        EXPECT_EQ(RoundTrip(s, RscString<512>("Grüße")), "Grüße");
        EXPECT_EQ(RoundTrip(s, RscString<512>("")), "");
        EXPECT_EQ(RoundTrip(s, RscString<6>("12345")), "12345");
        EXPECT_EQ(RoundTrip(s, utc).ToBinary(), utc.ToBinary());
        EXPECT_EQ(RoundTrip(s, RscGuid(uuid)).ToUuid(), uuid);
        EXPECT_EQ(RoundTrip(s, RscVersion(1, 2, 3, 4)), RscVersion(1, 2, 3, 4));
        EXPECT_EQ(RoundTrip(s, TestPoint(-9, "pt")), TestPoint(-9, "pt"));
    }
}

TEST(RscRoundTripTest, SecurityTokens)
{
    for (const auto& s : allSettings)
    {
        SCOPED_TRACE(Describe(s));
        Bytes bytes = Encode(s, [](RscWriter& w) { w.WriteSecurityToken(0xCAFEF00D); });
        WireReader reader(bytes, s);
        EXPECT_EQ(reader.Get().ReadSecurityToken(), 0xCAFEF00Du);
    }
}

TEST(RscRoundTripTest, VariantsOfEveryCarriedType)
{
    Kiv::DateTime utc(1999, 12, 31, 23, 59, 59, 999, 999, Kiv::DateTimeKind::Utc);
    const RscVariant<64> values[] = {
        RscVariant<64>(true),
        RscVariant<64>(std::int8_t{-1}),
        RscVariant<64>(std::uint8_t{2}),
        RscVariant<64>(std::int16_t{-3}),
        RscVariant<64>(std::uint16_t{4}),
        RscVariant<64>(std::int32_t{-5}),
        RscVariant<64>(std::uint32_t{6}),
        RscVariant<64>(std::int64_t{-7}),
        RscVariant<64>(std::uint64_t{8}),
        RscVariant<64>(9.5f),
        RscVariant<64>(10.25),
        RscVariant<64>(utc),
        RscVariant<64>::CreateString("secret", RscType::SecureString),
    };
    // Below version 4 a string object goes out in the old form, which is only read from peers of that form.
    const RscVariant<64> texts[] = {
        RscVariant<64>("text"),
        RscVariant<64>(std::string(63, 'L').c_str()),
    };
    for (const auto& s : allSettings)
    {
        SCOPED_TRACE(Describe(s));
        for (const auto& value : values)
        {
            RscVariant<64> result = RoundTrip(s, value);
            EXPECT_EQ(result.GetType(), value.GetType()) << value.ToString();
            EXPECT_EQ(result.ToString(), value.ToString());
        }
        for (const auto& value : texts)
        {
            if (s.version >= 4)
            {
                EXPECT_STREQ(RoundTrip(s, value).GetChars(), value.GetChars());
            }
        }
        // The IEC types arrive as the integers that carry them.
        RscVariant<64> iec32 = RoundTrip(s, RscVariant<64>::CreateIecValue(RscType::IecTime, -11));
        EXPECT_EQ(iec32.GetType(), RscType::Int32);
        EXPECT_EQ(iec32.GetValue<std::int32_t>(), -11);
        RscVariant<64> iec64 = RoundTrip(s, RscVariant<64>::CreateIecValue(RscType::IecDateTime64, -12));
        EXPECT_EQ(iec64.GetType(), RscType::Int64);
        EXPECT_EQ(iec64.GetValue<std::int64_t>(), -12);
    }
}

TEST(RscRoundTripTest, VectorsOfEveryElementKind)
{
    const std::vector<std::int32_t> numbers{1, -2, 3};
    const std::vector<bool> flags{true, false, true};
    const std::vector<double> reals{0.5, -0.25};
    const std::vector<Level> levels{Level::Low, Level::High};
    const std::vector<RscString<16>> texts{"a", "", "fifteen chars.."};
    const std::vector<TestPoint> points{TestPoint(1, "one"), TestPoint(2, "two")};
    const std::vector<RscVariant<32>> variants{RscVariant<32>(std::uint16_t{7}), RscVariant<32>("seven")};
    const std::vector<Kiv::DateTime> times{Kiv::DateTime(42, Kiv::DateTimeKind::Utc)};
    for (const auto& s : allSettings)
    {
        SCOPED_TRACE(Describe(s));
        EXPECT_EQ(RoundTrip(s, numbers), numbers);
        EXPECT_EQ(RoundTrip(s, flags), flags);
        EXPECT_EQ(RoundTrip(s, reals), reals);
        EXPECT_EQ(RoundTrip(s, levels), levels);
        EXPECT_EQ(RoundTrip(s, texts), texts);
        EXPECT_EQ(RoundTrip(s, points), points);
        EXPECT_EQ(RoundTrip(s, std::vector<std::int64_t>{}), std::vector<std::int64_t>{});
        if (s.version >= 4)
        {
            auto readVariants = RoundTrip(s, variants);
            ASSERT_EQ(readVariants.size(), 2u);
            EXPECT_EQ(readVariants[0].GetValue<std::uint16_t>(), 7);
            EXPECT_STREQ(readVariants[1].GetChars(), "seven");
        }
        auto readTimes = RoundTrip(s, times);
        ASSERT_EQ(readTimes.size(), 1u);
        EXPECT_EQ(readTimes[0].ToBinary(), times[0].ToBinary());
    }
}

TEST(RscRoundTripTest, EnumeratorsInBothModes)
{
    const std::vector<RscString<32>> texts{"x", "yy", "zzz"};
    const std::vector<TestPoint> points{TestPoint(5, "five")};
    for (const auto& s : allSettings)
    {
        for (RscEnumeratorMode mode : {RscEnumeratorMode::Standard, RscEnumeratorMode::Array})
        {
            SCOPED_TRACE(Describe(s) + (mode == RscEnumeratorMode::Array ? " array" : " standard"));
            Bytes bytes = Encode(s, [&](RscWriter& w) {
                RscWriteEnumerator<RscString<32>> textWriter(w.GetRemotingWriter(), mode);
                mode == RscEnumeratorMode::Array ? textWriter.BeginWrite(3) : textWriter.BeginWrite();
                for (const auto& text : texts)
                {
                    textWriter.WriteNext(text);
                }
                textWriter.EndWrite();
                RscWriteEnumerator<TestPoint> pointWriter(w.GetRemotingWriter(), mode);
                mode == RscEnumeratorMode::Array ? pointWriter.BeginWrite(1) : pointWriter.BeginWrite();
                pointWriter.WriteNext(points[0]);
                pointWriter.EndWrite();
                w.Write(std::int32_t{77});
            });
            WireReader reader(bytes, s);
            RscReadEnumerator<RscString<32>> textReader(reader.Remoting(), mode);
            EXPECT_EQ(textReader.BeginRead(), mode == RscEnumeratorMode::Array ? 3u : 0u);
            std::vector<RscString<32>> readTexts;
            RscString<32> text;
            while (textReader.ReadNext(text))
            {
                readTexts.push_back(text);
            }
            textReader.EndRead();
            EXPECT_EQ(readTexts, texts);
            RscReadEnumerator<TestPoint> pointReader(reader.Remoting(), mode);
            pointReader.BeginRead();
            TestPoint point;
            ASSERT_TRUE(pointReader.ReadNext(point));
            EXPECT_EQ(point, points[0]);
            EXPECT_FALSE(pointReader.ReadNext(point));
            pointReader.EndRead();
            EXPECT_EQ(reader.Get().Read<std::int32_t>(), 77);
        }
    }
}

TEST(RscRoundTripTest, ArraysOfArraysElementByElement)
{
    for (const auto& s : allSettings)
    {
        SCOPED_TRACE(Describe(s));
        // [[1, 2], [], [3]] of Int16, announced by its array information.
        Bytes bytes = Encode(s, [](RscWriter& w) {
            RscVariant<32> header(RscArrayInformation{3, 2, RscType::Int16, 0});
            w.Write(header);
            RscArrayWriter outer(header);
            for (const auto& row : std::vector<std::vector<std::int16_t>>{{1, 2}, {}, {3}})
            {
                RscArrayWriter inner = outer.WriteNextArray(static_cast<std::uint32_t>(row.size()));
                for (std::int16_t value : row)
                {
                    inner.WriteNext(value);
                }
            }
        });
        WireReader reader(bytes, s);
        RscVariant<32> header;
        reader.Get().Read(header);
        ASSERT_EQ(header.GetType(), RscType::Array);
        EXPECT_EQ(header.GetArrayInformation().dimensions, 2u);
        RscArrayReader outer(header);
        std::vector<std::vector<std::int16_t>> rows;
        for (std::uint32_t i = 0; i < outer.GetLength(); ++i)
        {
            RscArrayReader inner = outer.ReadNextArray();
            EXPECT_EQ(inner.GetDimensions(), 1u);
            std::vector<std::int16_t> row;
            for (std::uint32_t j = 0; j < inner.GetLength(); ++j)
            {
                std::int16_t value = 0;
                inner.ReadNext(value);
                row.push_back(value);
            }
            rows.push_back(row);
        }
        EXPECT_EQ(rows, (std::vector<std::vector<std::int16_t>>{{1, 2}, {}, {3}}));
        EXPECT_TRUE(reader.Rest().empty());
    }
}

TEST(RscRoundTripTest, ObjectArraysAndStructVariants)
{
    const WireSettings s{true, 4, false};
    Bytes bytes = Encode(s, [](RscWriter& w) {
        // An array of objects: an Int32, a string and a date.
        RscArrayWriter objects(3, RscType::Object, w.GetRemotingWriter());
        objects.SetMaxStringSize(16);
        w.GetRemotingWriter().WriteArrayTag(RscType::Object, 3);
        std::int32_t number = -4;
        objects.WriteRemotingValue(RscType::Int32, &number);
        char text[16] = "obj";
        objects.WriteRemotingValue(RscType::String, text);
        std::uint64_t date = Kiv::DateTime(9, Kiv::DateTimeKind::Utc).ToBinary();
        objects.WriteRemotingValue(RscType::DateTime, &date);
        // A struct variant of two object fields.
        RscVariant<32> header = RscVariant<32>::CreateStruct(2);
        w.Write(header);
        RscStructWriter<32> fields(header);
        fields.WriteNext(RscVariant<32>(std::uint8_t{1}));
        fields.WriteNext(RscVariant<32>("f"));
    });
    WireReader reader(bytes, s);
    std::uint32_t length = 0;
    reader.Remoting().ReadArrayTag(RscType::Object, length);
    ASSERT_EQ(length, 3u);
    RscArrayReader objects(length, RscType::Object, reader.Remoting());
    objects.SetMaxStringSize(16);
    std::int32_t number = 0;
    EXPECT_EQ(objects.ReadRemotingValue(RscType::Object, &number), RscType::Int32);
    EXPECT_EQ(number, -4);
    char text[16] = {};
    EXPECT_EQ(objects.ReadRemotingValue(RscType::Object, text), RscType::String);
    EXPECT_STREQ(text, "obj");
    std::uint64_t date = 0;
    EXPECT_EQ(objects.ReadRemotingValue(RscType::Object, &date), RscType::DateTime);
    EXPECT_EQ(date, Kiv::DateTime(9, Kiv::DateTimeKind::Utc).ToBinary());

    RscVariant<32> header;
    reader.Get().Read(header);
    ASSERT_EQ(header.GetType(), RscType::Struct);
    RscStructReader<32> fields(header);
    ASSERT_EQ(fields.GetFieldCount(), 2u);
    RscVariant<32> field;
    fields.ReadNext(field);
    EXPECT_EQ(field.GetValue<std::uint8_t>(), 1);
    fields.ReadNext(field);
    EXPECT_STREQ(field.GetChars(), "f");
    EXPECT_TRUE(reader.Rest().empty());
}
