#include "Kiv/System/Commons/Security/Asn1Time.hpp"

#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"

#include <gtest/gtest.h>
#include <openssl/asn1.h>

#include <memory>
#include <string>

namespace Kiv::System::Commons::Security::Tests
{

namespace
{

struct Asn1StringDeleter
{
    void operator()(ASN1_STRING* text) const
    {
        ASN1_STRING_free(text);
    }
};
using RawTime = std::unique_ptr<ASN1_STRING, Asn1StringDeleter>;

RawTime MakeTime(int type, const std::string& text)
{
    RawTime time(ASN1_STRING_type_new(type));
    EXPECT_EQ(1, ASN1_STRING_set(time.get(), text.data(), static_cast<int>(text.size())));
    return time;
}

std::string RawText(const ASN1_TIME* time)
{
    return std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(time)),
        static_cast<std::size_t>(ASN1_STRING_length(time)));
}

// The class logger needs the process's log manager.
using Asn1TimeTest = Diagnostics::Logging::Tests::LoggingTest;

} // namespace

TEST_F(Asn1TimeTest, RawTimesToIso8601)
{
    struct Case
    {
        int type;
        std::string raw;
        std::string iso;
    };
    const Case cases[] = {
        {V_ASN1_UTCTIME, "491231235959Z", "2049-12-31T23:59:59.000000"},
        {V_ASN1_UTCTIME, "500101000000Z", "1950-01-01T00:00:00.000000"},
        {V_ASN1_UTCTIME, "2401151020Z", "2024-01-15T10:20:00.000000"},
        {V_ASN1_UTCTIME, "240115102", ""},          // shorter than 10
        {V_ASN1_UTCTIME, "24011510203040Z", ""},    // longer than 14 with its century
        {V_ASN1_GENERALIZEDTIME, "20240115102030.5Z", "2024-01-15T10:20:30.500000"},
        {V_ASN1_GENERALIZEDTIME, "20240115102030Z", "2024-01-15T10:20:30.000000"},
        {V_ASN1_GENERALIZEDTIME, "202401151020Z", "2024-01-15T10:20:00.000000"},
        {V_ASN1_GENERALIZEDTIME, "20240115102030.123456Z", "2024-01-15T10:20:30.123456"},
        {V_ASN1_GENERALIZEDTIME, "20240115102030.1234567Z", ""}, // 22 characters before the Z
        {V_ASN1_GENERALIZEDTIME, "20240115102", ""},
        {V_ASN1_OCTET_STRING, "20240115102030Z", ""},
    };
    for (const Case& c : cases)
    {
        const RawTime time = MakeTime(c.type, c.raw);
        EXPECT_EQ(c.iso, Asn1Time::Asn1TimeToIso8601String(time.get()).GetStdString()) << c.raw;
        const DateTime converted = Asn1Time::Asn1TimeToDateTime(time.get());
        if (c.iso.empty())
        {
            EXPECT_TRUE(converted.IsEmpty()) << c.raw;
        }
        else
        {
            EXPECT_EQ(c.iso, converted.ToIso8601String().GetStdString()) << c.raw;
            EXPECT_EQ(DateTimeKind::Utc, converted.GetKind());
        }
    }
    EXPECT_EQ("", Asn1Time::Asn1TimeToIso8601String(nullptr).GetStdString());
    EXPECT_TRUE(Asn1Time::Asn1TimeToDateTime(nullptr).IsEmpty());

    // Digits of a date that does not exist: the parser refuses, nothing escapes.
    const RawTime impossible = MakeTime(V_ASN1_GENERALIZEDTIME, "20241345102030Z");
    EXPECT_TRUE(Asn1Time::Asn1TimeToDateTime(impossible.get()).IsEmpty());
}

// Regression: a raw time with other characters than digits where the ISO form
// has digits (a letter, a time-zone offset, a fraction without seconds) came
// out as text that is not of the form "YYYY-MM-DDTHH:mm:ss.SSSSSS" instead of
// the empty text for no valid time.
TEST_F(Asn1TimeTest, RawTimesWithoutDigitsInPlaceGiveNoText)
{
    struct Case
    {
        int type;
        std::string raw;
    };
    const Case cases[] = {
        {V_ASN1_GENERALIZEDTIME, "2024011510203xZ"},
        {V_ASN1_GENERALIZEDTIME, "20240115102030+0100"},
        {V_ASN1_GENERALIZEDTIME, "202401151020.5Z"},
        {V_ASN1_GENERALIZEDTIME, "20240115102030,5Z"},
        {V_ASN1_GENERALIZEDTIME, std::string("2024011510203\0Z", 15)},
        {V_ASN1_UTCTIME, "24011510 030Z"},
        {V_ASN1_UTCTIME, "-401151020Z"},
    };
    for (const Case& c : cases)
    {
        const RawTime time = MakeTime(c.type, c.raw);
        EXPECT_EQ("", Asn1Time::Asn1TimeToIso8601String(time.get()).GetStdString()) << c.raw;
        EXPECT_TRUE(Asn1Time::Asn1TimeToDateTime(time.get()).IsEmpty()) << c.raw;
    }
}

TEST_F(Asn1TimeTest, SetChoosesTheType)
{
    struct Case
    {
        DateTime dateTime;
        std::string type;
        std::string raw;
    };
    const Case cases[] = {
        {DateTime(2049, 12, 31, 23, 59, 59, 0, 0), "UtcTime", "491231235959Z"},
        {DateTime(1950, 1, 1, 0, 0, 0, 0, 0), "UtcTime", "500101000000Z"},
        {DateTime(1949, 12, 31, 23, 59, 59, 0, 0), "GeneralizedTime", "19491231235959Z"},
        {DateTime(2050, 1, 1, 0, 0, 0, 0, 0), "GeneralizedTime", "20500101000000Z"},
        {DateTime(2030, 1, 1, 0, 0, 0, 250, 0), "GeneralizedTime", "20300101000000.25Z"},
        {DateTime(2030, 1, 1, 0, 0, 0, 0, 1), "GeneralizedTime", "20300101000000.000001Z"},
    };
    for (const Case& c : cases)
    {
        Asn1Time time;
        EXPECT_TRUE(time.Set(c.dateTime)) << c.raw;
        EXPECT_EQ(c.type, time.GetTypeAsString().GetStdString()) << c.raw;
        EXPECT_EQ(c.raw, RawText(time.Get()));
        EXPECT_EQ("type=" + c.type + ", data=" + c.raw, time.ToString().GetStdString());
        EXPECT_EQ(c.dateTime.ToIso8601String(), Asn1Time::Asn1TimeToIso8601String(time.Get()));
    }
}

TEST_F(Asn1TimeTest, TrimmedGeneralizedTimeAndUtcFit)
{
    const Asn1Time time;
    EXPECT_EQ("20240115102030Z", time.DateTimeToTrimmedGeneralizedTime(DateTime(2024, 1, 15, 10, 20, 30, 0, 0)));
    EXPECT_EQ("20240115102000Z", time.DateTimeToTrimmedGeneralizedTime(DateTime(2024, 1, 15, 10, 20, 0, 0, 0)));
    EXPECT_EQ("20240115102030.1Z", time.DateTimeToTrimmedGeneralizedTime(DateTime(2024, 1, 15, 10, 20, 30, 100, 0)));

    struct Case
    {
        std::string text;
        bool fits;
    };
    for (const Case& c : {Case{"19500101000000Z", true}, Case{"20491231235959Z", true}, Case{"19491231235959Z", false},
             Case{"20500101000000Z", false}, Case{"20300101000000.25Z", false}, Case{"203", false}})
    {
        EXPECT_EQ(c.fits, time.GeneralizedTimeFitsForUtcTime(String(c.text))) << c.text;
    }
    for (const char* bad : {"", "-2024", "x024"})
    {
        EXPECT_THROW(time.GeneralizedTimeFitsForUtcTime(bad), ArgumentOutOfRangeException) << bad;
    }
    try
    {
        time.GeneralizedTimeFitsForUtcTime("abcd");
        ADD_FAILURE();
    }
    catch (const ArgumentOutOfRangeException& e)
    {
        EXPECT_EQ(0u, e.GetMessage().GetStdString().rfind("year part of the time cannot be converted to unsigned: ", 0));
    }
}

TEST_F(Asn1TimeTest, EmptyAndNullTimes)
{
    Asn1Time time;
    EXPECT_EQ("", time.ToString().GetStdString()) << "a new time holds no characters";
    EXPECT_EQ("", Asn1Time::Asn1TimeToIso8601String(time.Get()).GetStdString());

    ASSERT_TRUE(time.Set(DateTime(2024, 1, 15, 10, 20, 30, 0, 0)));
    EXPECT_FALSE(time.Set(DateTime()));
    EXPECT_FALSE(time.Set(DateTime(0, DateTimeKind::Utc)));
    EXPECT_EQ("240115102030Z", RawText(time.Get())) << "an empty DateTime changes nothing";

    // An empty source gives an empty copy whose text reads as empty.
    const RawTime empty(ASN1_TIME_new());
    time = empty.get();
    ASSERT_NE(nullptr, time.Get());
    EXPECT_EQ(0, ASN1_STRING_length(time.Get()));
    if (ASN1_STRING_get0_data(time.Get()) != nullptr)
    {
        EXPECT_EQ(0, ASN1_STRING_get0_data(time.Get())[0]);
    }

    time = static_cast<const ASN1_TIME*>(nullptr);
    EXPECT_EQ(nullptr, time.Get());
    EXPECT_EQ("null", time.ToString().GetStdString());
    EXPECT_EQ("", time.GetTypeAsString().GetStdString());

    const RawTime other = MakeTime(V_ASN1_OCTET_STRING, "x");
    time = other.get();
    EXPECT_EQ("unknown(4)", time.GetTypeAsString().GetStdString());
    EXPECT_NE(other.get(), time.Get()) << "the object keeps its own duplicate";
}

} // namespace Kiv::System::Commons::Security::Tests
