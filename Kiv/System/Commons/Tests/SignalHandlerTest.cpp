// The core library's reaction to fault signals: the report of a fault reaches
// the log and the process ends with SIGABRT.
#include "Kiv/System/Commons/Runtime/SignalHandler.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Tests/RuntimeTestEnvironment.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace Kiv::System::Commons::Runtime::Tests
{

// Outside the anonymous namespace, so that the test program exports it and
// the report can name its frame.
__attribute__((noinline, no_sanitize("address", "undefined"))) void WriteThroughNullForSignalTest()
{
    volatile int* volatile pointer = nullptr;
    *pointer = 1;
}

namespace
{

using Diagnostics::Logging::LogLevel;
using Diagnostics::Logging::LogManager;

std::int64_t MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SignalHandlerThrowTest, ThrowExceptionRaisesAnInvalidOperationWithoutMessage)
{
    try
    {
        SignalHandler::ThrowException();
        ADD_FAILURE() << "nothing raised";
    }
    catch (const InvalidOperationException& e)
    {
        EXPECT_EQ("", e.GetMessage());
    }
}

class SignalHandlerTest : public Ve::Tests::VeTest
{
};

TEST_F(SignalHandlerTest, ConstructionNeedsTheLogManager)
{
    EXPECT_NE(std::string::npos, Failure([] { SignalHandler handler; }).find("was not created yet!"));
    LogManager::Create(LogLevel::Info, nullptr, false, nullptr);
    EXPECT_EQ("", Failure([] { SignalHandler handler; }));
    LogManager::Dispose();
}

// Several processes: the fault ends a child of the test program.
class SignalHandlerSystemTest : public Ve::Tests::VeTest
{
protected:
    void SetUp() override
    {
        VeTest::SetUp();
        // The handler starts the layer's reporter thread; a child that only
        // forked would copy the test program mid-flight.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

// The report is built and logged on the layer's reporter thread, outside
// signal context; the faulting thread only records the fault.
TEST_F(SignalHandlerSystemTest, AFaultIsLoggedAndEndsTheProcessWithSigabrt)
{
    // The child runs this test again from the start: it takes the parent's
    // folder from the environment it inherits.
    constexpr const char* folderVariable = "KIVT_SIGNAL_HANDLER_FOLDER";
    const char* inherited = std::getenv(folderVariable);
    std::filesystem::path folder;
    if (inherited != nullptr)
    {
        folder = inherited;
    }
    else
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-signal-XXXXXX").string();
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        folder = pattern;
        ASSERT_EQ(0, setenv(folderVariable, folder.c_str(), 1));
    }
    const std::filesystem::path logFile = folder / "log.txt";
    const std::filesystem::path faultTime = folder / "fault-time";

    EXPECT_EXIT(
        {
            LogManager::Create(LogLevel::Info, nullptr, false, logFile.c_str());
            // Left alive: the process ends in the fault.
            (new SignalHandler())->Setup();
            std::ofstream(faultTime) << MonotonicNanoseconds();
            WriteThroughNullForSignalTest();
        },
        testing::KilledBySignal(SIGABRT), "Signal SIGSEGV occured");
    const std::int64_t ended = MonotonicNanoseconds();
    unsetenv(folderVariable);

    const std::string log = ReadFile(logFile);
    EXPECT_NE(std::string::npos, log.find("FATAL   - Signal SIGSEGV occured.\r\nStacktrace:\r\n   at: ")) << log;
    EXPECT_NE(std::string::npos, log.find("   at: Kiv::System::Commons::Runtime::Tests::WriteThroughNullForSignalTest()\r\n"))
        << log;
    EXPECT_NE(std::string::npos, log.find("SignalHandler")) << "the class logger's name: " << log;

    // The layer ends the process two seconds after the fault at the latest;
    // the bound here only shows that it ends rather than hangs, with room for
    // a loaded machine.
    std::int64_t fault = 0;
    std::ifstream(faultTime) >> fault;
    ASSERT_GT(fault, 0);
    const double seconds = static_cast<double>(ended - fault) / 1e9;
    RecordProperty("SecondsFromFaultToEnd", std::to_string(seconds));
    EXPECT_LT(seconds, 10.0);

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

} // namespace
} // namespace Kiv::System::Commons::Runtime::Tests
