#include "Kiv/Exception.hpp"
#include "Kiv/System/Acf/Internal/DefaultLibraryManager.hpp"
#include "Kiv/System/Acf/Internal/MainApplicationBase.hpp"
#include "Kiv/System/Acf/Internal/TerminationSignalWatcher.hpp"
#include "Kiv/System/Acf/Internal/TestApplicationBase.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/Environment.hpp"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::System::Acf::Internal::Tests
{

namespace
{

// A main application base whose command line a test drives directly.
class CommandLineApplication : public MainApplicationBase
{
public:
    CommandLineApplication(bool isMain, bool isChild)
        : MainApplicationBase("MainProcess", isMain, isChild, true)
    {
    }

    void Parse(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "Kiv.System.Application");
        std::vector<const char*> argv;
        for (const std::string& argument : arguments)
        {
            argv.push_back(argument.c_str());
        }
        this->BuildCommandLine();
        this->ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        this->ProcessCommandline();
        this->ProcessCommandLineInternal();
    }
};

std::string TextOf(ApplicationSetupKind kind, bool& failed)
{
    std::ostringstream text;
    text << kind;
    failed = text.fail();
    return text.str();
}

} // namespace

TEST(ApplicationSetupKindTest, TextFormJoinsTheEntriesInTheValue)
{
    struct Case
    {
        std::uint32_t value;
        const char* text;
        bool fails;
    };
    const Case cases[] = {
        {31, "Remoting|NotificationManager|ProcessManager|SystemManager|SystemConfigurationManager", false},
        {7, "Remoting|NotificationManager|ProcessManager", false},
        {20, "SystemConfigurationManager", false},
        {0, "None", false},
        // Bit 16 alone lies in no entry wholly.
        {16, "0x10", true},
    };
    for (const Case& c : cases)
    {
        bool failed = false;
        EXPECT_EQ(c.text, TextOf(static_cast<ApplicationSetupKind>(c.value), failed)) << c.value;
        EXPECT_EQ(c.fails, failed) << c.value;
    }
    ApplicationSetupKind read = ApplicationSetupKind::None;
    std::istringstream("Remoting,ProcessManager;SystemManager") >> read;
    EXPECT_EQ(13u, static_cast<std::uint32_t>(read));
    std::istringstream bad("Remoting|Bogus");
    bad >> read;
    EXPECT_TRUE(bad.fail());
}

TEST(MainApplicationBaseTest, TheProcessKindComesFromTheConstructorAndTheOptions)
{
    struct Case
    {
        bool isMain;
        bool isChild;
        std::vector<std::string> arguments;
        ProcessKind kind;
    };
    const std::vector<Case> cases = {
        {true, false, {}, ProcessKind::Main},
        {false, true, {}, ProcessKind::Child},
        {false, false, {}, ProcessKind::Child},
        {false, true, {"--main=true"}, ProcessKind::Main},
        {true, false, {"--child=true"}, ProcessKind::Child},
        // Regression: the presence of "child" made a child whatever its value.
        {true, false, {"--child=false"}, ProcessKind::Main},
        {true, false, {"--main=false"}, ProcessKind::Child},
    };
    for (const Case& c : cases)
    {
        CommandLineApplication application(c.isMain, c.isChild);
        application.Parse(c.arguments);
        EXPECT_EQ(c.kind, application.GetProcessKind()) << (c.arguments.empty() ? "" : c.arguments.front());
    }
}

TEST(MainApplicationBaseTest, ContradictionsAreRefused)
{
    try
    {
        CommandLineApplication both(true, true);
        ADD_FAILURE() << "constructed";
    }
    catch (const Kiv::Exception& e)
    {
        EXPECT_EQ(" 'isMainProcess' and 'isChildProcess' are true!", e.GetMessage());
    }
    for (const char* child : {"--child=true", "--child=false"})
    {
        CommandLineApplication application(true, false);
        try
        {
            application.Parse({"--main=true", child});
            ADD_FAILURE() << child;
        }
        catch (const Kiv::Exception& e)
        {
            EXPECT_EQ("Only one program option of the options 'main,child' is allowed.", e.GetMessage());
        }
    }
}

TEST(ApplicationBaseTest, CommandLineDefaultsAndValues)
{
    CommandLineApplication defaults(true, false);
    defaults.Parse({});
    EXPECT_EQ("MainProcess", defaults.GetName());
    EXPECT_EQ("Default.acf.settings", defaults.GetSettingsPath());
    EXPECT_EQ("Default.acf.config", defaults.GetConfigPath());
    EXPECT_EQ(0, defaults.GetCore());
    EXPECT_EQ(0, defaults.GetLocalTcpPort());
    EXPECT_FALSE(defaults.GetDebugBreak());
    EXPECT_FALSE(defaults.IsSingleProcessGiven());

    CommandLineApplication given(true, false);
    given.Parse({"--name=Rt1", "--localTcpPort", "41200", "--core=2", "--singleProcess=false", "--gatewayport=4711",
        "--settings=/etc/x.settings"});
    // Parsing again changes nothing.
    given.Parse({"--name=Other"});
    EXPECT_EQ("Rt1", given.GetName());
    EXPECT_EQ(41200, given.GetLocalTcpPort());
    EXPECT_EQ(2, given.GetCore());
    EXPECT_TRUE(given.IsSingleProcessGiven());
    EXPECT_FALSE(given.IsSingleProcess());
    EXPECT_EQ("/etc/x.settings", given.GetSettingsPath());
    String port;
    EXPECT_TRUE(Commons::Environment::GetDefaultVariableValue("KivGatewayPort", port));
    EXPECT_EQ("4711", port);
}

TEST(TerminationSignalWatcherTest, TheReactionRunsOnTheWatcherThreadNotInTheHandler)
{
    // Regression: SIGTERM made a remote call inside the signal handler.
    std::mutex mutex;
    std::condition_variable reacted;
    std::optional<std::string> threadName;
    TerminationSignalWatcher watcher;
    watcher.Start([&] {
        char name[16] = {};
        ::pthread_getname_np(::pthread_self(), name, sizeof name);
        std::lock_guard<std::mutex> guard(mutex);
        threadName = name;
        reacted.notify_all();
    });
    ASSERT_EQ(0, ::raise(SIGTERM));
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(reacted.wait_for(lock, std::chrono::seconds(20), [&] { return threadName.has_value(); }));
    EXPECT_EQ("TermSignal", *threadName);
    lock.unlock();
    watcher.Stop();
}

TEST(MainApplicationBaseDeathTest, TheTerminateHandlerReportsThePendingExceptionAndAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            // Without a log manager the report goes to standard output, here
            // joined to the error output that the death test reads.
            Commons::Diagnostics::Logging::LogManager::Dispose();
            ::dup2(2, 1);
            std::set_terminate(&MainApplicationBase::ExceptionHandler);
            try
            {
                throw Kiv::Exception("boom {0}", 42);
            }
            catch (...)
            {
                std::terminate();
            }
        },
        "Terminate application after unexpected exception:\r\n.*boom 42");
}

TEST(TestApplicationBaseTest, XEndsTheConsoleLoop)
{
    TestApplicationBase application("Test", false, false);
    application.ProcessConsoleCommand('a');
    EXPECT_FALSE(application.IsShutdownRequested());
    application.ProcessConsoleCommand('x');
    EXPECT_TRUE(application.IsShutdownRequested());
    EXPECT_FALSE(application.IsRestartRequested());
}

TEST(DefaultLibraryManagerTest, TheScmEntriesAndAnEmptyManagerBeforeSetup)
{
    CommandLineApplication application(true, false);
    EXPECT_TRUE(application.GetDefaultLibraryManager().GetComponents().GetItems().empty());
    EXPECT_TRUE(application.GetDefaultLibraryManager().GetComponentInfos().empty());

    DefaultLibraryManager manager;
    manager.AddDefaultComponents("/opt/lib", "");
    const auto& library = manager.GetLibraries().GetItems().at("Kiv.System.Scm.Library");
    EXPECT_EQ("/opt/lib/libKiv.System.Scm.so", library.GetBinaryPath());
    const auto& component = manager.GetComponents().GetItems().at("Kiv.System.Scm");
    EXPECT_EQ("Kiv::System::Scm::ScmComponent", component.GetType());
    EXPECT_EQ("Kiv.System.Scm.Library", component.GetLibrary());
    EXPECT_EQ("System/Scm/Scm.settings", component.GetSettings().GetPath());
}

} // namespace Kiv::System::Acf::Internal::Tests
