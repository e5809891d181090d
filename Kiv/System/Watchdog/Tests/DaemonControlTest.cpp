#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Watchdog/Internal/SystemWatchdogDaemonControl.hpp"
#include "Kiv/System/Watchdog/Tests/WatchdogTestSupport.hpp"

namespace Kiv::System::Watchdog::Tests
{
namespace
{

using Internal::DaemonSettings;
using Internal::SystemWatchdogDaemonControl;

// A process directory of the test's own, a host program, and stand-ins for
// sudo and pidof that log how they were called.
class DaemonControlTest : public WatchdogTest
{
protected:
    void SetUp() override
    {
        WatchdogTest::SetUp();
        std::filesystem::create_directories(Temp("proc"));
        std::filesystem::create_directories(Temp("bin"));
        std::filesystem::create_directories(Temp("elsewhere"));
        std::filesystem::create_directories(Temp("run"));
        WriteFile(Temp("bin/Kiv.System.Application"), "");
        WriteFile(Temp("elsewhere/Kiv.System.Application"), "");
        sudoLog = Temp("sudo.log");
        pidofOutput = Temp("pidof.out");
        WriteFile(pidofOutput, "");
        settings.processDirectory = Temp("proc") + "/";
        settings.pidFileDir = Temp("run") + "/";
        settings.daemonConfigFile = Temp("run/watchdog.conf");
        settings.daemonStartArgs = "-v  -F";
        settings.configParameters = {{"P", "X"}, {"Q", "Y"}};
        settings.runtimeExecutable = Temp("bin/Kiv.System.Application");
        settings.sudoProgram = WriteArgumentLogger("sudo", sudoLog);
        settings.pidofProgram = WriteArgumentLogger("pidof", Temp("pidof.log"), "cat '" + pidofOutput + "'\n");
    }

    // Logs each call as its arguments in brackets, one call a line.
    std::string WriteArgumentLogger(const std::string& name, const std::string& log, const std::string& more = "")
    {
        const std::string path = Temp(name);
        WriteFile(path, "#!/bin/sh\nprintf '[%s]' \"$@\" >> '" + log + "'\necho >> '" + log + "'\n" + more);
        ::chmod(path.c_str(), 0755);
        return path;
    }

    // A process entry: its command line (arguments separated by NUL) and the
    // program it runs.
    void AddProcess(const std::string& pid, const std::vector<std::string>& arguments, const std::string& program)
    {
        const std::string folder = Temp("proc/" + pid);
        std::filesystem::create_directories(folder);
        std::string commandLine;
        for (const std::string& argument : arguments)
        {
            commandLine += argument;
            commandLine.push_back('\0');
        }
        WriteFile(folder + "/cmdline", commandLine);
        if (!program.empty())
        {
            std::filesystem::create_symlink(program, folder + "/exe");
        }
    }

    void AddRuntimeProcesses()
    {
        const std::string host = Temp("bin/Kiv.System.Application");
        AddProcess("200", {host, "--name=C", "--config=/x"}, host);
        AddProcess("100", {host, "--main=true", "--name=ignored"}, host);
    }

    std::vector<std::string> SudoCalls(std::size_t atLeast)
    {
        std::vector<std::string> lines;
        WaitFor([&] {
            lines.clear();
            std::istringstream in(ReadFile(sudoLog));
            std::string line;
            while (std::getline(in, line))
            {
                lines.push_back(line);
            }
            return lines.size() >= atLeast;
        });
        return lines;
    }

    DaemonSettings settings;
    std::string sudoLog;
    std::string pidofOutput;
};

// The daemon's configuration byte for byte, pid files without a line end,
// the daemon started through sudo with one argument per setting.
TEST_F(DaemonControlTest, StartWritesTheFilesAndStartsTheDaemonThroughSudo)
{
    AddRuntimeProcesses();
    SystemWatchdogDaemonControl control;
    EXPECT_EQ(control.GetNumOfProcesses(), 999);
    settings.daemonConfigFile = Temp("run/with blank.conf");
    ASSERT_TRUE(control.StartDaemon(settings));
    const std::string d = settings.pidFileDir;
    EXPECT_EQ(ReadFile(settings.daemonConfigFile), "P\t\t\t= X\r\nQ\t\t\t= Y\r\n"
                                                   "pidfile\t\t\t= " + d + "mainProcess.pid\r\n"
                                                   "pidfile\t\t\t= " + d + "C.pid\r\n");
    EXPECT_EQ(ReadFile(d + "mainProcess.pid"), "100");
    EXPECT_EQ(ReadFile(d + "C.pid"), "200");
    EXPECT_EQ(control.GetNumOfProcesses(), 2);
    EXPECT_EQ(SudoCalls(1), std::vector<std::string>{"[/usr/sbin/watchdog][-v][-F][--config-file][" +
                                                     settings.daemonConfigFile.GetStdString() + "]"});
}

// A process that only claims to be the runtime on its command line is not
// supervised (regression: a text match let any local user add pid files
// and redirect the daemon).
TEST_F(DaemonControlTest, ACommandLineAloneDoesNotMakeARuntimeProcess)
{
    AddRuntimeProcesses();
    AddProcess("300", {"Kiv.System.Application", "--name=Evil", "--x"}, Temp("elsewhere/Kiv.System.Application"));
    AddProcess("301", {"/bin/sh", "-c", "Kiv.System.Application --name=Evil2 --x"}, "/bin/sh");
    SystemWatchdogDaemonControl control;
    control.StartDaemon(settings);
    EXPECT_EQ(control.GetNumOfProcesses(), 2);
    EXPECT_FALSE(std::filesystem::exists(settings.pidFileDir.GetStdString() + "Evil.pid"));
    EXPECT_FALSE(std::filesystem::exists(settings.pidFileDir.GetStdString() + "Evil2.pid"));
    EXPECT_EQ(ReadFile(settings.daemonConfigFile).find("Evil"), std::string::npos);
}

// Names are taken from the arguments as the kernel separates them.
TEST_F(DaemonControlTest, NamesComeFromWholeArguments)
{
    const std::string host = Temp("bin/Kiv.System.Application");
    AddProcess("10", {host, "--name=Abc", "--other"}, host);
    AddProcess("11", {host, "--name=a/b", "--other"}, host);
    AddProcess("12", {host, "--other"}, host);
    AddProcess("13", {}, host);
    std::filesystem::create_directories(Temp("proc/self"));
    WriteFile(Temp("proc/14"), "not a folder");
    SystemWatchdogDaemonControl control;
    control.StartDaemon(settings);
    ASSERT_EQ(control.GetProcesses().size(), 1u);
    EXPECT_EQ(control.GetProcesses()[0].name, "Abc");
    EXPECT_EQ(control.GetProcesses()[0].pid, "10");
    EXPECT_FALSE(control.GetProcesses()[0].isMainProcess);
}

TEST_F(DaemonControlTest, NothingToWriteFailsTheStart)
{
    settings.configParameters.clear();
    SystemWatchdogDaemonControl control;
    try
    {
        control.StartDaemon(settings);
        FAIL() << "no exception";
    }
    catch (const Commons::InvalidOperationException& e)
    {
        EXPECT_EQ(e.GetMessage(), "failed starting watchdog daemon");
    }
    EXPECT_FALSE(std::filesystem::exists(sudoLog));
}

// Stop empties the pid files and stops the daemon pidof found through the init script.
TEST_F(DaemonControlTest, StopEmptiesThePidFilesAndStopsTheDaemonFound)
{
    AddRuntimeProcesses();
    WriteFile(pidofOutput, "4242 4243\n");
    SystemWatchdogDaemonControl control;
    control.StartDaemon(settings);
    ASSERT_EQ(SudoCalls(1).size(), 1u);
    EXPECT_TRUE(control.StopDaemon());
    EXPECT_EQ(ReadFile(settings.pidFileDir.GetStdString() + "mainProcess.pid"), "");
    EXPECT_EQ(ReadFile(settings.pidFileDir.GetStdString() + "C.pid"), "");
    EXPECT_EQ(ReadFile(Temp("pidof.log")), "[/usr/sbin/watchdog]\n");
    EXPECT_EQ(SudoCalls(2).back(), "[/etc/init.d/watchdog][stop][4242]");
}

// Without a daemon the init script is not run with the id 0, which would
// signal its whole process group (regression: "stop 0" was run).
TEST_F(DaemonControlTest, StopWithoutADaemonRunsNoStopCommand)
{
    AddRuntimeProcesses();
    SystemWatchdogDaemonControl control;
    control.StartDaemon(settings);
    ASSERT_EQ(SudoCalls(1).size(), 1u);
    EXPECT_TRUE(control.StopDaemon());
    EXPECT_EQ(ReadFile(Temp("pidof.log")), "[/usr/sbin/watchdog]\n");
    EXPECT_EQ(SudoCalls(1).size(), 1u);
}

} // namespace
} // namespace Kiv::System::Watchdog::Tests
