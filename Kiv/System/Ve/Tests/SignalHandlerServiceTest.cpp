#include <gtest/gtest.h>

#include <execinfo.h>
#include <pthread.h>
#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Kiv/System/Ve/ISignalHandlerService.hpp"
#include "Kiv/System/Ve/Internal/Linux/SignalHandlerService.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

namespace Kiv::System::Ve::Tests
{

// Outside the anonymous namespace, so that the test program exports them and
// the dynamic linker can name their frames. Two levels, so that the outer one
// is listed whichever frame the capture starts with (a sanitizer's interceptor
// of backtrace adds one).
__attribute__((noinline)) int CaptureFrames(void** frames, int capacity)
{
    const int count = backtrace(frames, capacity);
    asm volatile("" ::: "memory");
    return count;
}

__attribute__((noinline)) int CaptureFramesForReport(void** frames, int capacity)
{
    const int count = CaptureFrames(frames, capacity);
    asm volatile("" ::: "memory");
    return count;
}

namespace
{

using Internal::Linux::SignalHandlerService;

// The callback of the death tests: shows the report between markers, then
// ends the process as the system's callback does.
void PrintReportAndAbort(const Kiv::String& text)
{
    std::fprintf(stderr, "REPORT[%s]\n", text.c_str());
    std::fflush(stderr);
    std::abort();
}

std::mutex callbackLock;

void ReportUnderLock(const Kiv::String& text)
{
    const std::lock_guard<std::mutex> guard(callbackLock);
    PrintReportAndAbort(text);
}

__attribute__((noinline, no_sanitize("undefined"))) void WriteThroughNull()
{
    volatile int* volatile pointer = nullptr;
    *pointer = 1;
}

// The quotient goes to a volatile object: a result nobody reads lets the
// optimiser drop the division, and with it the fault.
volatile int quotientSink = 0;

__attribute__((noinline, no_sanitize("undefined"))) void DivideByZero()
{
    volatile int zero = 0;
    volatile int value = 1;
    quotientSink = value / zero;
}

__attribute__((noinline)) void ExecuteIllegalInstruction()
{
    __builtin_trap();
}

volatile unsigned long recursionLimit = ~0ul;

__attribute__((noinline)) unsigned long Recurse(unsigned long depth)
{
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth < recursionLimit)
    {
        return Recurse(depth + 1) + frame[0];
    }
    return frame[0];
}

// Runs the action on a thread with a small stack, so that an overflow comes
// soon, whatever the process's stack limit.
void RunOnSmallStack(void (*action)())
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 512 * 1024);
    pthread_t thread;
    pthread_create(
        &thread, &attributes,
        [](void* argument) -> void* {
            reinterpret_cast<void (*)()>(argument)();
            return nullptr;
        },
        reinterpret_cast<void*>(action));
    pthread_join(thread, nullptr);
}

std::unique_ptr<ISignalHandlerService> CreateService()
{
    return std::unique_ptr<ISignalHandlerService>(Internal::ServiceFactory::GetInstance().CreateSignalHandler());
}

void SetupWith(ISignalHandlerService::TerminateCallback callback)
{
    // Left alive on purpose: the process ends in the fault.
    CreateService().release()->Setup(nullptr, callback);
}

class SignalHandlerServiceTest : public VeTest
{
};

class SignalHandlerServiceDeathTest : public VeTest
{
protected:
    void SetUp() override
    {
        VeTest::SetUp();
        // The handler starts a thread; a child that only forks would copy
        // the test program mid-flight.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(SignalHandlerServiceTest, IsRegisteredAsSignalHandler)
{
    auto service = CreateService();
    EXPECT_EQ("SignalHandlerService", service->GetObjectName().GetStdString());
    EXPECT_EQ(ServiceType::SignalHandler, service->GetServiceType());
}

TEST_F(SignalHandlerServiceTest, SignalNamesCoverTheFaultSignalsOnly)
{
    const std::vector<std::pair<int, std::string>> cases = {
        {8, "SIGFPE"}, {11, "SIGSEGV"}, {4, "SIGILL"}, {SIGBUS, ""}, {0, ""}, {SIGTERM, ""},
    };
    for (const auto& [number, name] : cases)
    {
        EXPECT_EQ(name, SignalHandlerService::GetSignalName(number)) << number;
    }
}

TEST_F(SignalHandlerServiceTest, TheReportHasTheHeaderAndOneLinePerFrameAfterTheFirst)
{
    void* frames[SignalHandlerService::MaxStackFrames];
    const int count = CaptureFramesForReport(frames, SignalHandlerService::MaxStackFrames);
    ASSERT_GT(count, 2);
    const std::string report = SignalHandlerService::CreateReport(SIGSEGV, frames, count).GetStdString();

    const std::string header = "Signal SIGSEGV occured.\r\nStacktrace:\r\n";
    ASSERT_EQ(header, report.substr(0, header.size()));
    std::vector<std::string> lines;
    for (std::size_t at = header.size(); at < report.size();)
    {
        const std::size_t end = report.find("\r\n", at);
        ASSERT_NE(std::string::npos, end) << "a frame line without its line end";
        lines.push_back(report.substr(at, end - at));
        at = end + 2;
    }
    // Every frame lies in a loaded file, so each but the first has its line.
    EXPECT_EQ(static_cast<std::size_t>(count - 1), lines.size());
    for (const std::string& line : lines)
    {
        EXPECT_EQ("   at: ", line.substr(0, 7)) << line;
        EXPECT_GT(line.size(), 7u) << line;
    }
    // Exported functions are named by their demangled names.
    EXPECT_NE(std::string::npos, report.find("   at: Kiv::System::Ve::Tests::CaptureFramesForReport(void**, int)\r\n"))
        << report;

    EXPECT_EQ("Signal  occured.\r\nStacktrace:\r\n", SignalHandlerService::CreateReport(SIGTERM, frames, 0));
}

// In a child of its own: Setup installs its handlers for the whole process.
TEST_F(SignalHandlerServiceDeathTest, ThrowExceptionCallsTheThrowCallbackWhenThereIsOne)
{
    EXPECT_EXIT(
        {
            static int calls = 0;
            SignalHandlerService::ThrowException();
            auto service = CreateService();
            const std::int32_t first = service->Setup([] { ++calls; }, nullptr);
            SignalHandlerService::ThrowException();
            const int callsWithCallback = calls;
            const std::int32_t second = service->Setup(nullptr, nullptr);
            SignalHandlerService::ThrowException();
            std::fprintf(stderr, "results %d %d calls %d %d\n", first, second, callsWithCallback, calls);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "results 0 0 calls 1 1");
}

TEST_F(SignalHandlerServiceDeathTest, EachFaultReachesTheCallbackWithItsName)
{
    struct Case
    {
        const char* name;
        void (*fault)();
    };
    const Case cases[] = {
        {"SIGSEGV", [] { WriteThroughNull(); }},
        {"SIGFPE", [] { DivideByZero(); }},
        {"SIGILL", [] { ExecuteIllegalInstruction(); }},
    };
    for (const Case& c : cases)
    {
        const std::string expected = std::string("REPORT\\[Signal ") + c.name + " occured\\.\r\nStacktrace:\r\n   at: ";
        EXPECT_EXIT(
            {
                SetupWith(&PrintReportAndAbort);
                c.fault();
            },
            testing::KilledBySignal(SIGABRT), expected)
            << c.name;
    }
}

TEST_F(SignalHandlerServiceDeathTest, TheHandlerWritesItsOwnReportToStandardError)
{
    // Without a callback the process ends at once, after the plain report.
    EXPECT_EXIT(
        {
            SetupWith(nullptr);
            WriteThroughNull();
        },
        testing::KilledBySignal(SIGABRT), "^Signal SIGSEGV occured\\.\r\nStacktrace:\r\n   at: ");
}

// Pins that a fault under a lock which the callback needs (the log's, or
// malloc's) still ends the process, instead of hanging it.
TEST_F(SignalHandlerServiceDeathTest, AFaultUnderTheCallbacksLockStillEndsTheProcess)
{
    EXPECT_EXIT(
        {
            SetupWith(&ReportUnderLock);
            const std::lock_guard<std::mutex> guard(callbackLock);
            WriteThroughNull();
        },
        testing::KilledBySignal(SIGABRT), "Signal SIGSEGV occured\\.\r\nStacktrace:\r\n");
}

// Pins the alternate signal stack: an overflow on a thread that set the
// handler up is reported and ends with SIGABRT instead of a silent SIGSEGV.
TEST_F(SignalHandlerServiceDeathTest, AStackOverflowIsReported)
{
    EXPECT_EXIT(RunOnSmallStack([] {
                    SetupWith(&PrintReportAndAbort);
                    Recurse(0);
                }),
                testing::KilledBySignal(SIGABRT), "REPORT\\[Signal SIGSEGV occured\\.\r\nStacktrace:\r\n");
}

TEST_F(SignalHandlerServiceDeathTest, AnotherThreadGetsItsOverflowReportedOnceItHasAStack)
{
    EXPECT_EXIT(
        {
            SetupWith(&PrintReportAndAbort);
            RunOnSmallStack([] {
                SignalHandlerService::InstallAlternateSignalStack();
                Recurse(0);
            });
        },
        testing::KilledBySignal(SIGABRT), "REPORT\\[Signal SIGSEGV occured\\.\r\nStacktrace:\r\n");
}

TEST_F(SignalHandlerServiceDeathTest, AFaultWhileAnotherIsReportedEndsTheProcessAsWell)
{
    EXPECT_EXIT(
        {
            SetupWith(&ReportUnderLock);
            const std::lock_guard<std::mutex> guard(callbackLock);
            RunOnSmallStack([] { WriteThroughNull(); });
        },
        testing::KilledBySignal(SIGABRT), "Signal SIGSEGV occured");
}

} // namespace
} // namespace Kiv::System::Ve::Tests
