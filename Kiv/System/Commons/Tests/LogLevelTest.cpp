// The log level scale, its names and its mapping onto log4cplus levels.
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Internal/LogLevelAdapter.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

namespace
{

using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
using Kiv::System::Commons::Diagnostics::Logging::Internal::LogLevelAdapter;

struct LevelCase
{
    LogLevel level;
    const char* name;
    std::int32_t log4cplusLevel;
};

// The whole scale, most verbose last; Critical sits between Error and Warning.
const LevelCase levelCases[] = {
    {LogLevel::None, "None", -1},
    {LogLevel::Off, "Off", 60000},
    {LogLevel::Fatal, "Fatal", 50000},
    {LogLevel::Error, "Error", 40000},
    {LogLevel::Critical, "Critical", 35000},
    {LogLevel::Warning, "Warning", 30000},
    {LogLevel::Info, "Info", 20000},
    {LogLevel::Debug, "Debug", 10000},
    {LogLevel::Trace, "Trace", 0},
};

TEST(LogLevelTest, EachLevelHasItsNameAndItsLog4cplusLevelBothWays)
{
    for (const LevelCase& c : levelCases)
    {
        std::ostringstream written;
        written << c.level;
        EXPECT_TRUE(written) << c.name;
        EXPECT_EQ(c.name, written.str());

        std::istringstream read(std::string(" ") + c.name + " ");
        LogLevel parsed = LogLevel::Off;
        read >> parsed;
        EXPECT_FALSE(read.fail()) << c.name;
        EXPECT_EQ(c.level, parsed) << c.name;

        EXPECT_EQ(c.log4cplusLevel, LogLevelAdapter::logLevelMap.ToLog4cplusLevel(c.level)) << c.name;
        EXPECT_EQ(c.level, LogLevelAdapter::logLevelMap.ToLogLevel(c.log4cplusLevel)) << c.name;
    }
}

TEST(LogLevelTest, DefaultAndAllAreOnlyAliases)
{
    EXPECT_EQ(LogLevel::Info, LogLevel::Default);
    EXPECT_EQ(LogLevel::Trace, LogLevel::All);
    std::ostringstream written;
    written << LogLevel::Default << ' ' << LogLevel::All;
    EXPECT_EQ("Info Trace", written.str());
}

TEST(LogLevelTest, ReadingAnUnknownNameFailsAndKeepsTheLevel)
{
    for (const char* text : {"All", "Default", "trace", "CRITICAL", "6", ""})
    {
        std::istringstream read(text);
        LogLevel level = LogLevel::Warning;
        read >> level;
        EXPECT_TRUE(read.fail()) << '"' << text << '"';
        EXPECT_EQ(LogLevel::Warning, level) << '"' << text << '"';

        LogLevel looked = LogLevel::Warning;
        EXPECT_FALSE(Kiv::TryGetEnumValue(text, looked)) << '"' << text << '"';
        EXPECT_EQ(LogLevel::Warning, looked);
    }
}

TEST(LogLevelTest, AValueOutsideTheTableIsWrittenAsNumberAndFails)
{
    std::ostringstream written;
    written << static_cast<LogLevel>(9);
    EXPECT_EQ("9", written.str());
    EXPECT_TRUE(written.fail());

    try
    {
        static_cast<void>(Kiv::GetEnumString(static_cast<LogLevel>(42)));
        FAIL() << "no exception";
    }
    catch (const Kiv::Exception& e)
    {
        EXPECT_EQ("Could not find enum string of enum 'Kiv::System::Commons::Diagnostics::Logging::LogLevel' for "
                  "value '42'.",
            e.GetMessage());
    }
}

TEST(LogLevelTest, UnknownLog4cplusLevelsMapBackToNone)
{
    for (std::int32_t level : {25000, 35001, -2, 70000})
    {
        EXPECT_EQ(LogLevel::None, LogLevelAdapter::logLevelMap.ToLogLevel(level)) << level;
    }
}

// Regression: the table has nine entries; a level beyond them was read from
// outside it.
TEST(LogLevelTest, MappingALevelOutsideTheScaleRaisesInsteadOfReadingBeyondTheTable)
{
    for (std::int32_t value : {-1, 9, 1000})
    {
        EXPECT_THROW(LogLevelAdapter::logLevelMap.ToLog4cplusLevel(static_cast<LogLevel>(value)),
            Kiv::System::Commons::ArgumentOutOfRangeException)
            << value;
    }
}

TEST(LogLevelTest, OnlyTheCriticalLevelHasACustomName)
{
    EXPECT_EQ(35000, LogLevelAdapter::criticalLogLevel);
    EXPECT_EQ("CRITICAL", LogLevelAdapter::criticalLogLevelName);
    EXPECT_EQ("CRITICAL", LogLevelAdapter::LogLevelToString(35000));
    EXPECT_EQ(35000, LogLevelAdapter::StringToLogLevel("CRITICAL"));
    for (std::int32_t level : {40000, 30000, 0, -1})
    {
        EXPECT_EQ("", LogLevelAdapter::LogLevelToString(level)) << level;
    }
    for (const char* text : {"critical", "CRITICAL ", "WARN", ""})
    {
        EXPECT_EQ(-1, LogLevelAdapter::StringToLogLevel(text)) << '"' << text << '"';
    }
}

} // namespace
