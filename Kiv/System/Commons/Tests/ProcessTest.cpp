// The core library's process class over the operating-system layer's
// process objects, with a test-only child program.
#include "Kiv/System/Commons/Runtime/Process.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Tests/RuntimeTestEnvironment.hpp"
#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace Kiv::System::Commons::Runtime::Tests
{
namespace
{

class ProcessTest : public Ve::Tests::VeTest
{
};

TEST_F(ProcessTest, TheChildsEndReachesTheCallerThroughBothForms)
{
    struct Case
    {
        const char* text;
        Process::ArgumentList vector;
        std::int32_t exitCode;
    };
    // A child that a signal ended has failed: its code is never 0.
    const Case cases[] = {
        {"exit 0", {"exit", "0"}, 0},
        {"exit 3", {"exit", "3"}, 3},
        {"signal 9", {"signal", "9"}, 128 + SIGKILL},
        {"signal 15", {"signal", "15"}, 128 + SIGTERM},
        // Only the vector form keeps an argument with a blank, or an empty
        // one, whole.
        {"count a b  c", {"count", "a b", "", "c"}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Process process;
        std::int32_t exitCode = -1;
        EXPECT_EQ(0, process.StartBlocking("", ProcessProbe, c.text, exitCode));
        EXPECT_EQ(c.exitCode, exitCode);
        exitCode = -1;
        EXPECT_EQ(0, process.StartBlocking("", ProcessProbe, c.vector, exitCode));
        EXPECT_EQ(c.exitCode, exitCode);
    }
}

TEST_F(ProcessTest, AMissingProgramFailsBeforeAnythingIsForked)
{
    const String missing = Io::Path::Combine(Io::Path::GetDirectoryName(ProcessProbe), "no-such-program");
    const std::string expected = "EnsureExecutableExists: Could not find executable " + missing.GetStdString() + ".";
    Process process;
    std::int32_t exitCode = -1;
    EXPECT_EQ(expected, Failure([&] { process.Start("", missing, "exit 0"); }));
    EXPECT_EQ(expected, Failure([&] { process.StartDaemon("", missing, Process::ArgumentList{"exit", "0"}); }));
    EXPECT_EQ(expected, Failure([&] { process.StartBlocking("", missing, "exit 0", exitCode); }));
    EXPECT_EQ(-1, exitCode);
    EXPECT_TRUE(process.HasExited()) << "no child is held";
    EXPECT_THROW(process.Start("", missing, ""), Ve::Exceptions::VeException);
}

TEST_F(ProcessTest, AStartedChildIsSeenToEndAndCanBeKilled)
{
    Process process;
    process.Start("", ProcessProbe, Process::ArgumentList{"signal", "9"});
    // A wait, bounded generously, not a measurement.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!process.HasExited() && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(process.HasExited());

    // A killed child is forgotten, so the object can start the next one.
    process.StartDaemon("", ProcessProbe, "count x");
    process.Kill();
    EXPECT_TRUE(process.HasExited());
    std::int32_t exitCode = -1;
    EXPECT_EQ(0, process.StartBlocking("", ProcessProbe, "exit 5", exitCode));
    EXPECT_EQ(5, exitCode);
}

TEST_F(ProcessTest, TheCurrentFileNameIsTheRunningProgram)
{
    char path[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    ASSERT_GT(length, 0);
    EXPECT_EQ(std::string(path, static_cast<std::size_t>(length)), Process::GetCurrentFileName());
}

TEST(ProcessWithoutFactoryTest, ConstructionNeedsTheServiceFactory)
{
    // The test program has no AppDomain of its own outside the fixtures.
    ASSERT_FALSE(Ve::Internal::ServiceFactory::IsCreated());
    EXPECT_NE(std::string::npos, Failure([] { Process process; }).find("was not created yet!"));
}

} // namespace
} // namespace Kiv::System::Commons::Runtime::Tests
