#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/IProcessService.hpp"
#include "Kiv/System/Ve/Internal/Linux/ProcessService.hpp"
#include "Kiv/System/Ve/Internal/ProcessServiceBase.hpp"
#include "Kiv/System/Ve/Tests/TemporaryFolder.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

namespace Kiv::System::Ve::Tests
{
namespace
{

using Internal::ProcessServiceBase;
using Internal::Linux::ProcessService;
using Arguments = IProcessService::ArgumentList;

const std::string Probe = KIV_VE_TEST_PROCESS_PROBE;

// The message of the layer's exception that an action raised; empty when it
// raised none.
std::string Failure(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const Exceptions::VeException& e)
    {
        return e.GetMessage().GetStdString();
    }
    return "";
}

// The zero-terminated words the probe wrote.
std::vector<std::string> Words(const std::string& data)
{
    std::vector<std::string> words;
    std::size_t begin = 0;
    for (std::size_t at = 0; at < data.size(); ++at)
    {
        if (data[at] == '\0')
        {
            words.push_back(data.substr(begin, at - begin));
            begin = at + 1;
        }
    }
    return words;
}

Arguments StringList(const std::vector<std::string>& words)
{
    return Arguments(words.begin(), words.end());
}

class ProcessServiceTest : public VeTest
{
protected:
    void SetUp() override
    {
        VeTest::SetUp();
        this->process.reset(dynamic_cast<ProcessService*>(GetServiceFactory().CreateProcess()));
    }

    void TearDown() override
    {
        if (this->process != nullptr && this->process->GetProcessId() > 0)
        {
            this->process->Kill();
        }
        this->process.reset();
        VeTest::TearDown();
    }

    // Polls until the child has ended; generous, since the machine may be loaded.
    bool WaitUntilExited()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!this->process->HasExited())
        {
            if (std::chrono::steady_clock::now() > end)
            {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Blocks until the child has ended without collecting it.
    static void WaitUntilEndedNotCollected(pid_t child)
    {
        siginfo_t info{};
        while (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR)
        {
        }
    }

    std::unique_ptr<ProcessService> process;
    TemporaryFolder folder;
};

TEST_F(ProcessServiceTest, IsRegisteredAsProcess)
{
    EXPECT_EQ("ProcessService", process->GetObjectName().GetStdString());
    EXPECT_EQ(ServiceType::Process, process->GetServiceType());
    EXPECT_TRUE(process->HasExited());
    EXPECT_EQ(0, process->GetProcessId());
}

TEST_F(ProcessServiceTest, ParseParametersCutsAtBlanksTabsAndLineFeedsOnly)
{
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"one  two\t\nthree", {"one", "two", "three"}},
        {"", {}},
        {" \t\n ", {}},
        {"  lead trail  ", {"lead", "trail"}},
        {"\"quoted words\" stay-cut", {"\"quoted", "words\"", "stay-cut"}},
        {"a\rb", {"a\rb"}},
        {std::string("x\0y", 3), {"x", "y"}},
    };
    for (const auto& [text, expected] : cases)
    {
        EXPECT_EQ(StringList(expected), ProcessService::ParseParameters(text)) << text;
    }
}

TEST_F(ProcessServiceTest, TheTextFormPassesItsWordsAfterTheProgramPath)
{
    const std::string output = folder / "args";
    std::int32_t exitCode = -1;
    ASSERT_EQ(0, process->StartBlocking("", Probe, "args " + output + "  one  two\t\nthree", exitCode));
    EXPECT_EQ(0, exitCode);
    EXPECT_EQ((std::vector<std::string>{Probe, "args", output, "one", "two", "three"}),
              Words(TemporaryFolder::ReadFile(output)));
}

// Pins the argument-vector form: outside text reaches the program as one
// argument each, blanks, quotes, leading dashes and empty texts included.
TEST_F(ProcessServiceTest, TheVectorFormPassesEveryArgumentUnchanged)
{
    const std::string output = folder / "args";
    const std::vector<std::string> arguments = {"args", output, "two words", "--option=x y", "", "\"q\"", "line\nfeed"};
    std::int32_t exitCode = -1;
    ASSERT_EQ(0, process->StartBlocking("", Probe, StringList(arguments), exitCode));
    EXPECT_EQ(0, exitCode);
    std::vector<std::string> expected = {Probe};
    expected.insert(expected.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(expected, Words(TemporaryFolder::ReadFile(output)));
}

TEST_F(ProcessServiceTest, ArgumentsThatCannotBePassedAreRefusedBeforeAnythingStarts)
{
    const Arguments zeroByte = {"args", Kiv::String(std::string("a\0b", 3))};
    EXPECT_EQ("ParseParameters: Argument 2 contains a zero byte.",
              Failure([&] { process->Start("", Probe, zeroByte); }));

    const Arguments tooMany(ProcessService::MaxArguments + 1, Kiv::String("x"));
    EXPECT_EQ("ParseParameters: Too many arguments (1023); at most 1022 are possible.",
              Failure([&] { process->Start("", Probe, tooMany); }));
    std::string text;
    for (std::size_t i = 0; i <= ProcessService::MaxArguments; ++i)
    {
        text += "x ";
    }
    EXPECT_EQ("ParseParameters: Too many arguments (1023); at most 1022 are possible.",
              Failure([&] { process->StartDaemon("", Probe, text); }));
    EXPECT_EQ(0, process->GetProcessId());
}

TEST_F(ProcessServiceTest, StartBlockingReportsHowTheChildEnded)
{
    struct Case
    {
        std::string arguments;
        std::int32_t exitCode;
    };
    // A child that a signal ended has failed: pins that it is not reported as
    // exit code 0.
    const std::vector<Case> cases = {
        {"exit 0", 0},
        {"exit 3", 3},
        {"exit 255", 255},
        {"signal 15", 128 + SIGTERM},
        {"signal 9", 128 + SIGKILL},
    };
    for (const Case& c : cases)
    {
        std::int32_t exitCode = -1;
        EXPECT_EQ(0, process->StartBlocking("", Probe, c.arguments, exitCode)) << c.arguments;
        EXPECT_EQ(c.exitCode, exitCode) << c.arguments;
        EXPECT_EQ(0, process->GetProcessId()) << c.arguments;
    }
}

TEST_F(ProcessServiceTest, AMissingExecutableIsNamedBeforeAnythingIsForked)
{
    const std::string missing = folder / "missing";
    EXPECT_EQ("EnsureExecutableExists: Could not find executable " + missing + ".",
              Failure([&] { process->Start("", missing, ""); }));
    std::int32_t exitCode = 17;
    EXPECT_EQ("EnsureExecutableExists: Could not find executable " + missing + ".",
              Failure([&] { process->StartBlocking("", missing, Arguments{}, exitCode); }));
    EXPECT_EQ(17, exitCode);
    EXPECT_EQ(0, process->GetProcessId());
}

TEST_F(ProcessServiceTest, ARelativeExecutableIsTakenFromTheCallersWorkingDirectory)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::create_symlink(Probe, folder / "tool");
    std::filesystem::current_path(folder.GetPath());
    const std::string expected = std::filesystem::current_path().string() + "/tool";
    EXPECT_EQ(expected, ProcessService::GetAbsolutePath("tool").GetStdString());
    EXPECT_EQ("/abs/tool", ProcessService::GetAbsolutePath("/abs/tool").GetStdString());
    std::int32_t exitCode = -1;
    EXPECT_EQ(0, process->StartBlocking("", "tool", "exit 4", exitCode));
    EXPECT_EQ(4, exitCode);
    EXPECT_EQ("EnsureExecutableExists: Could not find executable " + expected + "x.",
              Failure([&] { process->Start("", "toolx", ""); }));
    std::filesystem::current_path(previous);
}

TEST_F(ProcessServiceTest, TheChildRunsInTheGivenWorkingDirectory)
{
    const std::string output = folder / "cwd";
    std::int32_t exitCode = -1;
    ASSERT_EQ(0, process->StartBlocking(folder.GetPath().string(), Probe, "cwd " + output, exitCode));
    EXPECT_EQ(0, exitCode);
    EXPECT_EQ(std::filesystem::canonical(folder.GetPath()).string(), TemporaryFolder::ReadFile(output));

    // The child cannot enter a missing folder and ends with status 1.
    ASSERT_EQ(0, process->StartBlocking(folder / "missing", Probe, "exit 0", exitCode));
    EXPECT_EQ(1, exitCode);
    process->Start(folder / "missing", Probe, "exit 0");
    EXPECT_TRUE(WaitUntilExited());
}

TEST_F(ProcessServiceTest, ADaemonLeadsASessionOfItsOwn)
{
    const std::string output = folder / "session";
    process->StartDaemon("", Probe, StringList({"session", output}));
    const pid_t child = process->GetProcessId();
    EXPECT_GT(child, 0);
    ASSERT_TRUE(WaitUntilExited());
    const std::string expected = std::to_string(child) + " " + std::to_string(child);
    EXPECT_EQ(expected, TemporaryFolder::ReadFile(output));
}

TEST_F(ProcessServiceTest, ARunningChildBlocksANewStartUntilItIsKilled)
{
    process->Start("", Probe, "sleep");
    const pid_t child = process->GetProcessId();
    ASSERT_GT(child, 0);
    EXPECT_FALSE(process->HasExited());
    EXPECT_EQ("EnsureHasNotStarted: Process already started.", Failure([&] { process->Start("", Probe, "exit 0"); }));
    EXPECT_EQ(child, process->GetProcessId());

    process->Kill();
    EXPECT_EQ(0, process->GetProcessId());
    EXPECT_TRUE(process->HasExited());
    // Kill collected the child: it is no longer ours to wait for.
    EXPECT_EQ(-1, waitpid(child, nullptr, WNOHANG));
    EXPECT_EQ(ECHILD, errno);

    std::int32_t exitCode = -1;
    EXPECT_EQ(0, process->StartBlocking("", Probe, "exit 5", exitCode));
    EXPECT_EQ(5, exitCode);
}

// Pins that a child which ended with code 0 is reported as ended by the poll
// that collects it, and that its id (free for reuse from then on) is dropped,
// so a later Kill cannot signal an unrelated process.
TEST_F(ProcessServiceTest, HasExitedReportsAndForgetsACollectedChild)
{
    for (const char* arguments : {"exit 0", "exit 2", "signal 15"})
    {
        SCOPED_TRACE(arguments);
        process->Start("", Probe, arguments);
        const pid_t child = process->GetProcessId();
        ASSERT_GT(child, 0);
        WaitUntilEndedNotCollected(child);
        EXPECT_TRUE(process->HasExited());
        EXPECT_EQ(0, process->GetProcessId());
        EXPECT_EQ(-1, waitpid(child, nullptr, WNOHANG));
        EXPECT_TRUE(process->HasExited());
        process->Kill();
        EXPECT_EQ(0, process->GetProcessId());
    }
}

TEST_F(ProcessServiceTest, AChildCollectedElsewhereCountsAsEnded)
{
    process->Start("", Probe, "exit 0");
    const pid_t child = process->GetProcessId();
    ASSERT_EQ(child, waitpid(child, nullptr, 0));
    EXPECT_TRUE(process->HasExited());
    EXPECT_EQ(0, process->GetProcessId());
}

TEST_F(ProcessServiceTest, SetupCurrentProcessBindsToCoreMinusOne)
{
    cpu_set_t original;
    ASSERT_EQ(0, sched_getaffinity(0, sizeof original, &original));

    EXPECT_EQ(0, ProcessServiceBase::SetupCurrentProcess(0));
    cpu_set_t now;
    ASSERT_EQ(0, sched_getaffinity(0, sizeof now, &now));
    EXPECT_TRUE(CPU_EQUAL(&original, &now));
    EXPECT_EQ(SCHED_OTHER, sched_getscheduler(0));

    EXPECT_EQ(-1, ProcessServiceBase::SetupCurrentProcess(1025));

    if (CPU_ISSET(1, &original))
    {
        EXPECT_EQ(0, ProcessServiceBase::SetupCurrentProcess(2));
        ASSERT_EQ(0, sched_getaffinity(0, sizeof now, &now));
        EXPECT_EQ(1, CPU_COUNT(&now));
        EXPECT_TRUE(CPU_ISSET(1, &now));
    }
    ASSERT_EQ(0, sched_setaffinity(0, sizeof original, &original));
}

TEST_F(ProcessServiceTest, GetCurrentNameReadsTheExecutableLink)
{
    const std::string own = ProcessServiceBase::GetCurrentName().GetStdString();
    EXPECT_EQ(std::filesystem::read_symlink("/proc/self/exe").string(), own);
    EXPECT_TRUE(own.ends_with("/Kiv.System.Ve.Tests")) << own;

    const std::string link = folder / "link";
    std::filesystem::create_symlink("/some/where/program", link);
    EXPECT_EQ("/some/where/program", ProcessServiceBase::GetCurrentName(link).GetStdString());

    // A target that does not fit the buffer is no path at all, never a cut one.
    for (const std::size_t length : {1023u, 1024u, 2000u})
    {
        const std::string longLink = folder / ("long" + std::to_string(length));
        const std::string target = "/" + std::string(length - 1, 'p');
        std::filesystem::create_symlink(target, longLink);
        EXPECT_EQ(length < 1024 ? target : std::string(),
                  ProcessServiceBase::GetCurrentName(longLink).GetStdString())
            << length;
    }
    EXPECT_EQ("", ProcessServiceBase::GetCurrentName(folder / "missing").GetStdString());
}

} // namespace
} // namespace Kiv::System::Ve::Tests
