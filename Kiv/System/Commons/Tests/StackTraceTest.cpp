// Stack traces: which frames a capture lists, the skip counts and the capture limit.
#include "Kiv/System/Commons/Runtime/StackTrace.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

using Kiv::String;
using Kiv::System::Commons::Runtime::StackTrace;

// Named (not anonymous) and not static: the program exports these functions, so
// their names appear in the frames.
namespace StackTraceFixtures
{

[[gnu::noipa]] StackTrace Capture(std::int32_t framesToSkip)
{
    StackTrace trace = StackTrace::GetCurrent(framesToSkip);
    StackTrace::KeepFrame();
    return trace;
}

[[gnu::noipa]] StackTrace CaptureThroughCreate(std::int32_t framesToSkip)
{
    StackTrace trace;
    trace.Create(framesToSkip);
    StackTrace::KeepFrame();
    return trace;
}

[[gnu::noipa]] StackTrace Outer(std::int32_t framesToSkip)
{
    StackTrace trace = Capture(framesToSkip);
    StackTrace::KeepFrame();
    return trace;
}

[[gnu::noipa]] StackTrace Recurse(int depth, std::int32_t framesToSkip)
{
    StackTrace trace = depth == 0 ? Capture(framesToSkip) : Recurse(depth - 1, framesToSkip);
    StackTrace::KeepFrame();
    return trace;
}

} // namespace StackTraceFixtures

namespace
{

std::vector<std::string> Texts(const StackTrace& trace)
{
    std::vector<std::string> texts;
    for (const String& frame : trace.GetFrames())
    {
        texts.push_back(frame.GetStdString());
    }
    return texts;
}

} // namespace

TEST(StackTraceTest, ListsTheCallerOfTheCapturingFunctionFirst)
{
    const std::vector<std::string> frames = Texts(StackTraceFixtures::Outer(0));
    ASSERT_GE(frames.size(), 2U);
    // The function that called GetCurrent (Capture) is not listed.
    EXPECT_EQ(frames[0], "StackTraceFixtures::Outer(int)");
    EXPECT_EQ(frames[1], "StackTraceTest_ListsTheCallerOfTheCapturingFunctionFirst_Test::TestBody()");
    for (const std::string& frame : frames)
    {
        EXPECT_EQ(frame.find("StackTrace::"), std::string::npos) << "capture frame listed: " << frame;
        if (frame.find("testing::") != std::string::npos)
        {
            EXPECT_EQ(frame.find("+0x"), std::string::npos) << "C++ frame with an offset: " << frame;
        }
    }
}

TEST(StackTraceTest, EachSkippedFrameDropsTheNextOneOutwards)
{
    const std::vector<std::string> all = Texts(StackTraceFixtures::Outer(0));
    ASSERT_GE(all.size(), 6U);
    for (std::int32_t skip : {1, 2, 3, 5})
    {
        const std::vector<std::string> skipped = Texts(StackTraceFixtures::Outer(skip));
        ASSERT_EQ(skipped.size(), all.size() - static_cast<std::size_t>(skip)) << "skip " << skip;
        EXPECT_TRUE(std::equal(skipped.begin(), skipped.end(), all.begin() + skip)) << "skip " << skip;
    }
}

TEST(StackTraceTest, CreateCountsFromItsOwnCaller)
{
    const std::vector<std::string> viaCreate = Texts(StackTraceFixtures::CaptureThroughCreate(0));
    ASSERT_FALSE(viaCreate.empty());
    EXPECT_EQ(viaCreate[0], "StackTraceTest_CreateCountsFromItsOwnCaller_Test::TestBody()");

    StackTrace refilled = StackTraceFixtures::Recurse(3, 0);
    refilled.Create(0);
    ASSERT_FALSE(refilled.IsEmpty());
    EXPECT_EQ(refilled.GetFrames()[0].GetStdString(), viaCreate[1]) << "Create replaces the old frames";
}

TEST(StackTraceTest, DeepStackIsCutAtTheCaptureLimit)
{
    const struct
    {
        std::int32_t skip;
        std::size_t frames;
    } cases[] = {{0, 61}, {1, 60}, {10, 51}, {60, 1}, {61, 0}, {64, 0}};
    for (const auto& c : cases)
    {
        const StackTrace trace = StackTraceFixtures::Recurse(100, c.skip);
        EXPECT_EQ(trace.GetFrames().size(), c.frames) << "skip " << c.skip;
    }
    const std::vector<std::string> frames = Texts(StackTraceFixtures::Recurse(100, 0));
    EXPECT_EQ(frames.front(), "StackTraceFixtures::Recurse(int, int)");
    EXPECT_EQ(frames.back(), "StackTraceFixtures::Recurse(int, int)");
}

// Regression: a negative count moved the start before the first captured
// address, and a count near INT_MAX overflowed when each level added its own
// frame.
TEST(StackTraceTest, OutOfRangeSkipCountsAreClamped)
{
    const std::vector<std::string> none = Texts(StackTraceFixtures::Outer(0));
    for (std::int32_t skip : {-1, -3, -100, INT_MIN})
    {
        EXPECT_EQ(Texts(StackTraceFixtures::Outer(skip)), none) << "skip " << skip;
    }
    for (std::int32_t skip : {INT_MAX - 1, INT_MAX})
    {
        EXPECT_TRUE(StackTraceFixtures::Outer(skip).IsEmpty()) << "skip " << skip;
        StackTrace trace;
        trace.Create(skip);
        trace.CreateLinux(skip);
        EXPECT_TRUE(trace.IsEmpty()) << "skip " << skip;
    }
}

TEST(StackTraceTest, MovingCopiesAndKeepsTheSource)
{
    StackTrace source = StackTraceFixtures::Outer(0);
    const std::vector<std::string> before = Texts(source);
    ASSERT_FALSE(before.empty());
    const StackTrace moved(std::move(source));
    EXPECT_EQ(Texts(moved), before);
    EXPECT_EQ(Texts(source), before); // NOLINT(bugprone-use-after-move): the source stays unchanged
    EXPECT_TRUE(StackTrace().IsEmpty());
}
