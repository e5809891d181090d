// Name tables of enumerations: stream output and input, the name functions,
// String::Format and Kiv::Enum.
#include "Kiv/Enum.hpp"
#include "Kiv/EnumDictionary.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>

namespace KivEnumTest
{

// Gaps, a value named twice and an entry without a name.
enum class Kind : std::uint32_t
{
    Process = 0,
    Thread = 4,
    Timer = 9,
    Broken = 17,
};

const Kiv::EnumDictionary<Kind>& GetEnumDictionary(Kind)
{
    static const Kiv::EnumDictionary<Kind> dictionary("", {
                                                              {Kind::Timer, "Timer"},
                                                              {Kind::Process, "Process"},
                                                              {Kind::Thread, "Thread"},
                                                              {Kind::Timer, "Clock"},
                                                              {Kind::Broken, nullptr},
                                                          });
    return dictionary;
}
KIV_ENUM_STREAM_OPERATORS(Kind)

// A signed table with a text for unknown values.
enum class Level : std::int8_t
{
    Low = -1,
    High = 1,
};

const Kiv::EnumDictionary<Level>& GetEnumDictionary(Level)
{
    static const Kiv::EnumDictionary<Level> dictionary("Unknown", {{Level::Low, "Low"}, {Level::High, "High"}});
    return dictionary;
}
KIV_ENUM_STREAM_OPERATORS(Level)

// Byte-sized: unnamed values are numbers, not characters.
enum class Small : std::uint8_t
{
    One = 1,
};

const Kiv::EnumDictionary<Small>& GetEnumDictionary(Small)
{
    static const Kiv::EnumDictionary<Small> dictionary("", {{Small::One, "One"}});
    return dictionary;
}
KIV_ENUM_STREAM_OPERATORS(Small)

enum class Untabled
{
    A
};

} // namespace KivEnumTest

using namespace KivEnumTest;

static_assert(Kiv::HasEnumDictionary<Kind>);
static_assert(!Kiv::HasEnumDictionary<Untabled>);
static_assert(!Kiv::HasEnumDictionary<int>);

namespace
{

struct Written
{
    std::string text;
    bool fail;
    bool bad;
};

template <class E>
Written Write(E value, bool hex = false)
{
    std::ostringstream os;
    if (hex)
    {
        os << std::hex;
    }
    os << value;
    return {os.str(), os.fail() && !os.bad(), os.bad()};
}

} // namespace

TEST(EnumDictionaryTest, WritesNamesAndMarksValuesWithoutOne)
{
    const struct
    {
        Written actual;
        const char* text;
        bool fail;
        bool bad;
    } cases[] = {
        {Write(Kind::Process), "Process", false, false},
        {Write(Kind::Timer), "Timer", false, false}, // the first pair of a value wins
        {Write(static_cast<Kind>(8)), "8", true, false},
        {Write(static_cast<Kind>(18), true), "18", true, false}, // decimal whatever the stream's base
        {Write(Kind::Broken), "", false, true},
        {Write(Level::Low), "Low", false, false},
        {Write(static_cast<Level>(-5)), "Unknown", true, false},
        {Write(static_cast<Small>(65)), "65", true, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.actual.text, c.text);
        EXPECT_EQ(c.actual.fail, c.fail) << c.text;
        EXPECT_EQ(c.actual.bad, c.bad) << c.text;
    }
}

TEST(EnumDictionaryTest, ReadsOneWordByExactName)
{
    const struct
    {
        const char* input;
        bool ok;
        Kind expected;
    } cases[] = {
        {"Timer", true, Kind::Timer},
        {"  Thread  ", true, Kind::Thread},
        {"Process rest", true, Kind::Process},
        {"timer", false, Kind::Thread},
        {"Clock", false, Kind::Thread}, // a later alias of a value is not a name
        {"", false, Kind::Thread},
        {"8", false, Kind::Thread},
    };
    for (const auto& c : cases)
    {
        std::istringstream is(c.input);
        Kind value = Kind::Thread;
        is >> value;
        EXPECT_EQ(!is.fail(), c.ok) << c.input;
        EXPECT_EQ(value, c.expected) << c.input;
    }
}

TEST(EnumDictionaryTest, NameFunctions)
{
    EXPECT_STREQ(Kiv::GetEnumString(Kind::Thread), "Thread");
    EXPECT_STREQ(Kiv::GetEnumString(Level::Low), "Low");

    const struct
    {
        const char* name;
        bool found;
        Kind expected;
    } cases[] = {
        {"Timer", true, Kind::Timer},
        {"Process", true, Kind::Process},
        {"TIMER", false, Kind::Thread},
        {"Timer ", false, Kind::Thread},
        {nullptr, false, Kind::Thread},
    };
    for (const auto& c : cases)
    {
        Kind value = Kind::Thread;
        EXPECT_EQ(Kiv::TryGetEnumValue(c.name, value), c.found) << (c.name != nullptr ? c.name : "(null)");
        EXPECT_EQ(value, c.expected);
    }
}

TEST(EnumDictionaryTest, GetEnumStringOfAValueWithoutNameThrows)
{
    const struct
    {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[] { Kiv::GetEnumString(static_cast<Kind>(8)); },
            "Could not find enum string of enum 'KivEnumTest::Kind' for value '8'."},
        {[] { Kiv::GetEnumString(Kind::Broken); },
            "Could not find enum string of enum 'KivEnumTest::Kind' for value '17'."},
        {[] { Kiv::GetEnumString(static_cast<Level>(-5)); },
            "Could not find enum string of enum 'KivEnumTest::Level' for value '-5'."},
    };
    for (const auto& c : cases)
    {
        try
        {
            c.call();
            ADD_FAILURE() << "no exception for " << c.message;
        }
        catch (const Kiv::Exception& e)
        {
            EXPECT_EQ(e.GetMessage(), c.message);
        }
    }
}

TEST(EnumDictionaryTest, FormatPrintsTheName)
{
    EXPECT_EQ(Kiv::String::Format("{} {}", Kind::Timer, Level::High), "Timer High");
    EXPECT_EQ(Kiv::String::Format("[{:>7}]", Kind::Timer), "[  Timer]");
    EXPECT_EQ(Kiv::String::Format("{}", static_cast<Kind>(8)), "8");
    EXPECT_EQ(Kiv::String::Format("{}", static_cast<Small>(65)), "65");
}

TEST(EnumDictionaryTest, EnumTextConversionFailsLoudly)
{
    using Kiv::Enum;
    EXPECT_EQ(Enum<Kind>(Kind::Thread).ToString(), "Thread");
    EXPECT_EQ(Enum<Kind>::Parse(" Timer ").GetValue(), Kind::Timer);
    EXPECT_EQ(Kiv::String::Format("{}", Enum<Kind>(Kind::Process)), "Process");

    const struct
    {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[] { (void)Enum<Kind>(static_cast<Kind>(8)).ToString(); },
            "Invalid value for Enum 'Kiv::Enum<KivEnumTest::Kind>' occurs: 8"},
        {[] { (void)Enum<Level>(static_cast<Level>(-5)).ToString(); },
            "Invalid value for Enum 'Kiv::Enum<KivEnumTest::Level>' occurs: -5"},
        {[] { (void)Enum<Kind>::Parse("timer"); }, "Invalid string for Enum 'Kiv::Enum<KivEnumTest::Kind>' occurs: timer"},
        {[] { (void)Enum<Kind>::Parse(""); }, "Invalid string for Enum 'Kiv::Enum<KivEnumTest::Kind>' occurs: "},
        {[] { (void)Enum<Kind>::Parse("Timer Thread"); },
            "Invalid string for Enum 'Kiv::Enum<KivEnumTest::Kind>' occurs: Timer Thread"},
    };
    for (const auto& c : cases)
    {
        try
        {
            c.call();
            ADD_FAILURE() << "no exception for " << c.message;
        }
        catch (const Kiv::Exception& e)
        {
            EXPECT_EQ(e.GetMessage(), c.message);
        }
    }
}
