// The whole system on test configurations: the real host program as the main
// process with two children, each test with its own folder, broker and
// process names. The checks read structured results: exit statuses, the
// processes' argument vectors, single log entries, the demo components'
// record files and the answers of the command-line client.
#include "Kiv/System/Application/Tests/SystemTestSupport.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <set>

namespace Kiv::System::Application::Tests
{
namespace
{

using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

constexpr const char* demoType = "Kiv::System::Acf::Tests::Demo::DemoComponent";
constexpr const char* plainType = "Kiv::System::Acf::Tests::Demo::DemoPlainComponent";

Lines ReadLines(const std::filesystem::path& path)
{
    Lines lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        lines.push_back(line);
    }
    return lines;
}

bool Contains(const Lines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class SystemManagerSystemTest : public HostSystemTestBase
{
protected:
    void SetUp() override
    {
        HostSystemTestBase::SetUp();
        // A child that dies makes the main process abort: no core files.
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        std::filesystem::create_directories(this->RecordDir());
        // Inherited by every process: the demo components record from their
        // construction on, before their settings are read.
        ::setenv("KIV_ACF_DEMO_DIR", this->RecordDir().c_str(), 1);
        this->WriteProcessSettings("");
    }

    void TearDown() override
    {
        ::unsetenv("KIV_ACF_DEMO_DIR");
        HostSystemTestBase::TearDown();
    }

    std::string Child(const std::string& suffix) const { return this->name + "-" + suffix; }
    std::filesystem::path RecordDir() const { return this->folder / "records"; }
    std::filesystem::path ChildLogPath(const std::string& suffix) const
    {
        return this->folder / "logs" / (this->Child(suffix) + ".log");
    }
    Lines Record(const std::string& component) const { return ReadLines(this->RecordDir() / (component + ".record")); }
    // The record without the notifications received.
    Lines Phases(const std::string& component) const
    {
        Lines phases;
        for (const std::string& line : this->Record(component))
        {
            if (line.rfind("Notification", 0) != 0)
            {
                phases.push_back(line);
            }
        }
        return phases;
    }

    // The acf settings with the given process settings attributes.
    void WriteProcessSettings(const std::string& attributes)
    {
        this->WriteAcfSettings("<ProcessSettings singleProcess=\"false\" startWaitTime=\"60000ms\" " + attributes + "/>\n");
    }

    // The main process and the children Rt1 and Rt2 (started in the test's
    // folder, where they find the same acf settings), the demo library and
    // the components given.
    void WriteConfig(const std::string& components, const std::string& moreProcesses = "")
    {
        std::ofstream(this->folder / "Default.acf.config")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AcfConfigurationDocument schemaVersion=\"1.0\">\n"
               "<Processes>\n<Process name=\""
            << this->name << "\"/>\n<Process name=\"" << this->Child("Rt1") << "\" workingDirectory=\""
            << this->folder.string() << "\"/>\n<Process name=\"" << this->Child("Rt2") << "\" workingDirectory=\""
            << this->folder.string() << "\"/>\n"
            << moreProcesses
            << "</Processes>\n<Libraries><Library name=\"Demo\" binaryPath=\"" KIV_ACF_DEMO_LIBRARY
               "\"/></Libraries>\n<Components>\n"
            << components << "</Components>\n</AcfConfigurationDocument>\n";
    }

    // A component element; its settings file makes it record into the
    // record folder (and subscribe to the state notifications).
    std::string Component(const std::string& componentName, const std::string& process, const std::string& type,
        const std::string& attributes = "", const std::string& failPhase = "")
    {
        const std::filesystem::path settings = this->folder / (componentName + ".settings");
        std::ofstream(settings) << "recordDir=" << this->RecordDir().string() << "\nsubscribeStateNotification=true\n"
                                << (failPhase.empty() ? "" : "failPhase=" + failPhase + "\n");
        return "<Component name=\"" + componentName + "\" type=\"" + type + "\" library=\"Demo\" process=\"" + process
            + "\" " + attributes + "><Settings path=\"" + settings.string() + "\"/></Component>\n";
    }

    // What the processes wrote to the terminal: the failure message of a test.
    std::string Output() const
    {
        std::ifstream in(this->folder / "output.txt");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::unique_ptr<SpawnedProgram> StartSystem()
    {
        return std::make_unique<SpawnedProgram>(
            KIV_APPLICATION_PROGRAM, this->Arguments(), (this->folder / "output.txt").string());
    }

    // Until the main process reports its set-up; false when it ended first.
    bool WaitForSystem(const SpawnedProgram& host)
    {
        const std::string line = "Application '" + this->name + "' was setup successfully.";
        return WaitUntil([&] {
            return FindEntry(ReadLog(this->LogPath()), "ApplicationBase", line) >= 0 || !IsRunning(host.GetPid());
        }) && IsRunning(host.GetPid());
    }

    // The table SystemInfo prints: the rows below the header and the rule.
    std::vector<Lines> SystemInfoRows(std::string& end)
    {
        const std::filesystem::path output = this->folder / "systeminfo.txt";
        SpawnedProgram client(KIV_SYSTEM_INFO_PROGRAM, {"--settings=" + (this->folder / "Rsc.settings").string()},
            output.string());
        end = client.WaitForExit();
        std::vector<Lines> rows;
        const Lines lines = ReadLines(output);
        for (std::size_t index = 2; index < lines.size(); ++index)
        {
            std::istringstream cells(lines[index]);
            Lines row;
            std::string cell;
            while (cells >> cell)
            {
                row.push_back(cell);
            }
            rows.push_back(row);
        }
        return rows;
    }
};

TEST_F(SystemManagerSystemTest, ThreeProcessesComeUpInStartOrderAndGoDownInReverseOnSigterm)
{
    // Equal start orders: process name first (Rt1 before Rt2), then component name.
    this->WriteConfig(this->Component("Sup", this->name, demoType, "isRequired=\"true\" startOrder=\"10\"")
        + this->Component("P", this->Child("Rt1"), demoType, "startOrder=\"20\"")
        + this->Component("Q", this->Child("Rt1"), demoType, "startOrder=\"20\"")
        + this->Component("A", this->Child("Rt2"), demoType, "startOrder=\"20\"")
        + this->Component("Beat", "*", plainType, "startOrder=\"30\""));
    auto host = this->StartSystem();
    ASSERT_TRUE(this->WaitForSystem(*host)) << this->Output();

    // The children run the host program with the child options.
    std::map<std::string, Lines> children;
    for (const pid_t child : ChildrenOf(host->GetPid()))
    {
        const Lines arguments = CommandLineOf(child);
        ASSERT_EQ(3u, arguments.size());
        children[arguments[2]] = arguments;
    }
    ASSERT_EQ(2u, children.size());
    for (const std::string suffix : {"Rt1", "Rt2"})
    {
        const Lines& arguments = children["--name=" + this->Child(suffix)];
        ASSERT_EQ(3u, arguments.size()) << suffix;
        EXPECT_EQ(std::filesystem::canonical(KIV_APPLICATION_PROGRAM), std::filesystem::canonical(arguments[0]));
        EXPECT_EQ("--child=true", arguments[1]);
    }

    auto log = ReadLog(this->LogPath());
    for (const std::string& process : {this->name, this->Child("Rt1"), this->Child("Rt2")})
    {
        EXPECT_GE(FindEntry(log, "ProcessesController", "Library 'Demo' in process '" + process + "' loaded."), 0)
            << process;
    }
    const std::vector<std::pair<std::string, std::string>> created = {{"Beat", this->name}, {"Sup", this->name},
        {"Beat@" + this->Child("Rt1"), this->Child("Rt1")}, {"P", this->Child("Rt1")}, {"Q", this->Child("Rt1")},
        {"A", this->Child("Rt2")}, {"Beat@" + this->Child("Rt2"), this->Child("Rt2")}};
    for (const auto& [component, process] : created)
    {
        EXPECT_GE(FindEntry(log, "ComponentsController",
                      "Component '" + component + "' in process '" + process + "' created."),
            0)
            << component;
    }
    EXPECT_EQ((Lines{"System state None (error: false, warning: false).",
                  "System state Ready (error: false, warning: false).",
                  "System state Stop (error: false, warning: false).",
                  "System state Running (error: false, warning: false)."}),
        MessagesOf(log, "SystemManagerNotifications"));

    const std::vector<std::pair<std::string, std::string>> order = {{"Sup", this->name}, {"P", this->Child("Rt1")},
        {"Q", this->Child("Rt1")}, {"A", this->Child("Rt2")}, {"Beat", this->name},
        {"Beat@" + this->Child("Rt1"), this->Child("Rt1")}, {"Beat@" + this->Child("Rt2"), this->Child("Rt2")}};
    Lines settingsOrder;
    Lines expectedSettings;
    for (const auto& [component, process] : order)
    {
        expectedSettings.push_back("Setting up component '" + component + "' in process '" + process + "'.");
    }
    for (const std::string& message : MessagesOf(log, "ComponentsController"))
    {
        if (message.rfind("Setting up component", 0) == 0)
        {
            settingsOrder.push_back(message);
        }
    }
    EXPECT_EQ(expectedSettings, settingsOrder);

    // A subscriber in the main process and one in a child see the states
    // from Ready on (they subscribe in their settings step).
    const Lines states = {"Notification Ready false false", "Notification Stop false false",
        "Notification Running false false"};
    for (const std::string component : {"Sup", "P"})
    {
        ASSERT_TRUE(WaitUntil([&] { return Contains(this->Record(component), states.back()); })) << component;
        Lines received;
        for (const std::string& line : this->Record(component))
        {
            if (line.rfind("Notification", 0) == 0)
            {
                received.push_back(line);
            }
        }
        EXPECT_EQ(states, received) << component;
    }

    // The command-line client lists the default component first, then every
    // configured one in start order.
    std::string clientEnd;
    const auto rows = this->SystemInfoRows(clientEnd);
    EXPECT_EQ("exit 0", clientEnd);
    Lines listed;
    for (const Lines& row : rows)
    {
        ASSERT_EQ(6u, row.size());
        listed.push_back(row[0]);
    }
    EXPECT_EQ((Lines{"Kiv.System.Scm", "Sup", "P", "Q", "A", "Beat", "Beat@" + this->Child("Rt1"),
                  "Beat@" + this->Child("Rt2")}),
        listed);
    EXPECT_EQ((Lines{"Sup", demoType, "Demo", "10", "yes", "yes"}), rows.at(1));
    EXPECT_EQ((Lines{"P", demoType, "Demo", "20", "no", "yes"}), rows.at(2));

    const auto stopStarted = std::chrono::steady_clock::now();
    host->Signal(SIGTERM);
    EXPECT_EQ("exit 0", host->WaitForExit());
    const auto stopTime = std::chrono::steady_clock::now() - stopStarted;
    EXPECT_LT(stopTime, 20s);
    log = ReadLog(this->LogPath());
    Lines stopOrder;
    for (const std::string& message : MessagesOf(log, "ComponentsController"))
    {
        if (message.rfind("Stopping component", 0) == 0)
        {
            stopOrder.push_back(message);
        }
    }
    EXPECT_EQ((Lines{"Stopping component 'A' in process '" + this->Child("Rt2") + "'.",
                  "Stopping component 'Q' in process '" + this->Child("Rt1") + "'.",
                  "Stopping component 'P' in process '" + this->Child("Rt1") + "'.",
                  "Stopping component 'Sup' in process '" + this->name + "'."}),
        stopOrder);
    // Both children ended on their own after the shut-down request.
    for (const std::string suffix : {"Rt1", "Rt2"})
    {
        EXPECT_GE(FindEntry(ReadLog(this->ChildLogPath(suffix)), "ApplicationBase",
                      "Application '" + this->Child(suffix) + "' terminates."),
            0)
            << suffix;
    }
    for (const std::string suffix : {"Rt1", "Rt2"})
    {
        EXPECT_LT(FindEntry(log, "ProcessesController", "Process '" + this->Child(suffix) + "' is still running and is killed."),
            0);
    }
    EXPECT_EQ((Lines{"Created", "Initialize", "SubscribeServices", "LoadSettings", "SetupSettings", "PublishServices",
                  "LoadConfig", "SetupConfig", "Start", "Stop", "ResetConfig", "Dispose", "Destroyed"}),
        this->Phases("A"));
}

// Ctrl-C in a terminal sends SIGINT to every process of the system at once:
// one orderly shut-down through the system manager, no child lost on the way.
TEST_F(SystemManagerSystemTest, SigintToTheWholeProcessGroupShutsTheSystemDownInOrder)
{
    // A host process that no component names is not started: one in each.
    this->WriteConfig(this->Component("Sup", this->name, demoType, "startOrder=\"1\"")
        + this->Component("P", this->Child("Rt1"), demoType, "startOrder=\"2\"")
        + this->Component("A", this->Child("Rt2"), plainType));
    auto host = this->StartSystem();
    ASSERT_TRUE(this->WaitForSystem(*host)) << this->Output();
    const std::vector<pid_t> children = ChildrenOf(host->GetPid());
    ASSERT_EQ(2u, children.size()) << this->Output();

    host->SignalGroup(SIGINT);
    EXPECT_EQ("exit 0", host->WaitForExit());
    for (const pid_t child : children)
    {
        EXPECT_FALSE(IsRunning(child));
    }
    EXPECT_EQ((Lines{"Created", "Initialize", "SubscribeServices", "LoadSettings", "SetupSettings", "PublishServices",
                  "LoadConfig", "SetupConfig", "Start", "Stop", "ResetConfig", "Dispose", "Destroyed"}),
        this->Phases("P"));
    const auto log = ReadLog(this->LogPath());
    EXPECT_LT(FindEntryStartingWith(log, "ProcessesController", "Process '" + this->Child("Rt1") + "' has exited"), 0);
    for (const std::string suffix : {"Rt1", "Rt2"})
    {
        EXPECT_GE(FindEntry(ReadLog(this->ChildLogPath(suffix)), "ApplicationBase",
                      "Application '" + this->Child(suffix) + "' terminates."),
            0)
            << suffix;
    }
}

// A child asked alone to end does not end alone (the main process would take
// that for a crash): it asks the system manager, which takes all down.
TEST_F(SystemManagerSystemTest, SigtermToOneChildShutsTheWholeSystemDown)
{
    this->WriteConfig(this->Component("Sup", this->name, demoType, "startOrder=\"1\"")
        + this->Component("P", this->Child("Rt1"), demoType, "startOrder=\"2\"")
        + this->Component("A", this->Child("Rt2"), plainType));
    auto host = this->StartSystem();
    ASSERT_TRUE(this->WaitForSystem(*host)) << this->Output();
    pid_t rt1 = -1;
    for (const pid_t child : ChildrenOf(host->GetPid()))
    {
        if (CommandLineOf(child).at(2) == "--name=" + this->Child("Rt1"))
        {
            rt1 = child;
        }
    }
    ASSERT_GT(rt1, 0);

    ::kill(rt1, SIGTERM);
    EXPECT_EQ("exit 0", host->WaitForExit());
    const auto log = ReadLog(this->LogPath());
    EXPECT_LT(FindEntryStartingWith(log, "ProcessesController", "Process '" + this->Child("Rt1") + "' has exited"), 0);
    EXPECT_GE(FindEntry(log, "ComponentsController",
                  "Stopping component 'P' in process '" + this->Child("Rt1") + "'."),
        0);
}

TEST_F(SystemManagerSystemTest, AChildThatNeverRegistersFailsTheStartAfterTheStartWait)
{
    this->WriteAcfSettings("<ProcessSettings singleProcess=\"false\" startWaitTime=\"1500ms\"/>\n");
    this->WriteConfig(this->Component("Sup", this->name, demoType),
        "<Process name=\"" + this->Child("Mute") + "\" binaryPath=\"/bin/sleep\" args=\"300\"/>\n");
    auto host = this->StartSystem();
    EXPECT_EQ("exit 1", host->WaitForExit());

    const auto log = ReadLog(this->LogPath());
    EXPECT_GE(FindEntry(log, "ProcessesController", "Could not start process '" + this->Child("Mute") + "'."), 0);
    EXPECT_LT(FindEntry(log, "ProcessesController", "Could not start process '" + this->Child("Rt1") + "'."), 0);
    const int fatal = FindEntryStartingWith(log, "ApplicationBase", "Exception occurs: ");
    ASSERT_GE(fatal, 0);
    EXPECT_NE(std::string::npos, log[static_cast<std::size_t>(fatal)].message.find("Could not start all processes"));
    // Nothing of the system outlives it, not even the child that never
    // offered a service to be asked to end.
    EXPECT_TRUE(ChildrenOf(host->GetPid()).empty());
    EXPECT_GE(FindEntry(log, "ProcessesController", "Process '" + this->Child("Mute") + "' is still running and is killed."),
        0);
}

TEST_F(SystemManagerSystemTest, AChildThatEndsBeforeRegisteringFailsTheStartAtOnce)
{
    // The start wait is a minute: the failure must not wait for it.
    this->WriteConfig(this->Component("Sup", this->name, demoType),
        "<Process name=\"" + this->Child("Quitter") + "\" binaryPath=\"/bin/true\"/>\n");
    const auto started = std::chrono::steady_clock::now();
    auto host = this->StartSystem();
    EXPECT_EQ("exit 1", host->WaitForExit());
    EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
    const auto log = ReadLog(this->LogPath());
    EXPECT_GE(FindEntry(log, "ProcessesController",
                  "Process '" + this->Child("Quitter") + "' has exited unexpectedly at startup."),
        0);
}

// An external process offers no service: the start does not wait for it, and
// at the end it is killed without a shut-down request.
TEST_F(SystemManagerSystemTest, AnExternalProcessIsStartedWatchedAndKilledAtTheEnd)
{
    this->WriteConfig(this->Component("Sup", this->name, demoType),
        "<Process name=\"" + this->Child("Ext") + "\" binaryPath=\"/bin/sleep\" args=\"300\" external=\"true\"/>\n");
    auto host = this->StartSystem();
    ASSERT_TRUE(this->WaitForSystem(*host)) << this->Output();
    pid_t sleeper = -1;
    for (const pid_t child : ChildrenOf(host->GetPid()))
    {
        if (CommandLineOf(child) == Lines{"/bin/sleep", "300"})
        {
            sleeper = child;
        }
    }
    ASSERT_GT(sleeper, 0);
    host->Signal(SIGTERM);
    EXPECT_EQ("exit 0", host->WaitForExit());
    EXPECT_FALSE(IsRunning(sleeper));
}

TEST_F(SystemManagerSystemTest, InSingleProcessModeEveryComponentRunsInTheMainProcess)
{
    this->WriteConfig(this->Component("Sup", this->name, demoType, "startOrder=\"1\"")
        + this->Component("P", this->Child("Rt1"), demoType, "startOrder=\"2\""));
    auto host = std::make_unique<SpawnedProgram>(KIV_APPLICATION_PROGRAM,
        this->Arguments({"--singleProcess=true"}), (this->folder / "output.txt").string());
    ASSERT_TRUE(this->WaitForSystem(*host)) << this->Output();
    EXPECT_TRUE(ChildrenOf(host->GetPid()).empty());
    const auto log = ReadLog(this->LogPath());
    EXPECT_GE(FindEntry(log, "ComponentsController", "Component 'P' in process '" + this->name + "' created."), 0);
    host->Signal(SIGTERM);
    EXPECT_EQ("exit 0", host->WaitForExit());
}

TEST_F(SystemManagerSystemTest, AKilledChildTakesTheWholeSystemDown)
{
    this->WriteProcessSettings("watchdogIdleTime=\"200ms\" watchdogDelayTime=\"500ms\"");
    this->WriteConfig(this->Component("Sup", this->name, demoType)
        + this->Component("P", this->Child("Rt1"), demoType) + this->Component("A", this->Child("Rt2"), demoType));
    auto host = this->StartSystem();
    ASSERT_TRUE(this->WaitForSystem(*host)) << this->Output();
    pid_t rt1 = -1;
    pid_t rt2 = -1;
    for (const pid_t child : ChildrenOf(host->GetPid()))
    {
        const Lines arguments = CommandLineOf(child);
        (arguments.at(2) == "--name=" + this->Child("Rt1") ? rt1 : rt2) = child;
    }
    ASSERT_GT(rt1, 0);
    ASSERT_GT(rt2, 0);

    const auto killed = std::chrono::steady_clock::now();
    ::kill(rt1, SIGKILL);
    EXPECT_EQ("signal 6", host->WaitForExit());
    const auto downTime = std::chrono::steady_clock::now() - killed;
    // Watchdog pass (200 ms) and delay (500 ms); generous for a loaded machine.
    EXPECT_LT(downTime, 10s);
    EXPECT_FALSE(IsRunning(rt2));

    const auto log = ReadLog(this->LogPath());
    const int exited = FindEntry(log, "ProcessesController", "Process '" + this->Child("Rt1") + "' has exited unexpectedly.");
    ASSERT_GE(exited, 0);
    EXPECT_EQ("FATAL", log[static_cast<std::size_t>(exited)].level);
    EXPECT_GT(FindEntry(log, "ProcessesController", "All other living processes terminated immediately."), exited);
}

TEST_F(SystemManagerSystemTest, AChildThatIgnoresTheShutdownIsKilledAfterTheStopWait)
{
    this->WriteProcessSettings("stopWaitTime=\"1000ms\"");
    // A process manager that ends on the request, inside a shell that does not.
    const std::filesystem::path script = this->folder / "stubborn.sh";
    std::ofstream(script) << "trap '' TERM\n\"" KIV_ACF_TEST_PROCESS "\" --name \"$1\" --port 0 --settings \"$2\"\nsleep 300\n";
    this->WriteConfig(this->Component("Sup", this->name, demoType),
        "<Process name=\"" + this->Child("Stubborn") + "\" binaryPath=\"/bin/sh\" args=\"" + script.string() + " "
            + this->Child("Stubborn") + " " + (this->folder / "Rsc.settings").string() + "\"/>\n");
    auto host = this->StartSystem();
    ASSERT_TRUE(this->WaitForSystem(*host)) << this->Output();
    pid_t shell = -1;
    for (const pid_t child : ChildrenOf(host->GetPid()))
    {
        if (CommandLineOf(child).at(0) == "/bin/sh")
        {
            shell = child;
        }
    }
    ASSERT_GT(shell, 0);

    host->Signal(SIGTERM);
    EXPECT_EQ("exit 0", host->WaitForExit());
    EXPECT_FALSE(IsRunning(shell));
    const auto log = ReadLog(this->LogPath());
    EXPECT_GE(FindEntry(log, "ProcessesController", "Process '" + this->Child("Stubborn") + "' is still running and is killed."),
        0);
    // The host children ended on the request and were not killed.
    EXPECT_LT(FindEntry(log, "ProcessesController", "Process '" + this->Child("Rt1") + "' is still running and is killed."),
        0);
}

TEST_F(SystemManagerSystemTest, AFailingOptionalComponentIsRemovedAndReportedAsWarning)
{
    this->WriteConfig(this->Component("Sup", this->name, demoType, "startOrder=\"1\"")
        + this->Component("Flaky", this->Child("Rt2"), demoType, "startOrder=\"2\"", "SetupConfig")
        + this->Component("P", this->Child("Rt1"), demoType, "startOrder=\"3\""));
    auto host = this->StartSystem();
    ASSERT_TRUE(this->WaitForSystem(*host)) << this->Output();

    const auto log = ReadLog(this->LogPath());
    EXPECT_GE(FindEntry(log, "ComponentsController", "Component 'Flaky' will be disposed and removed."), 0);
    EXPECT_EQ((Lines{"System state None (error: false, warning: false).",
                  "System state Ready (error: false, warning: false).",
                  "System state Stop (error: false, warning: true).",
                  "System state Running (error: false, warning: true)."}),
        MessagesOf(log, "SystemManagerNotifications"));
    ASSERT_TRUE(WaitUntil([&] { return Contains(this->Record("Sup"), "Notification Running false true"); }));
    EXPECT_EQ((Lines{"Created", "Initialize", "SubscribeServices", "LoadSettings", "SetupSettings", "PublishServices",
                  "LoadConfig", "SetupConfig", "Dispose", "Destroyed"}),
        this->Phases("Flaky"));
    std::string clientEnd;
    Lines listed;
    for (const Lines& row : this->SystemInfoRows(clientEnd))
    {
        listed.push_back(row.at(0));
    }
    EXPECT_EQ((Lines{"Kiv.System.Scm", "Sup", "P"}), listed);

    host->Signal(SIGTERM);
    EXPECT_EQ("exit 0", host->WaitForExit());
}

TEST_F(SystemManagerSystemTest, ARequiredComponentFailingInItsSettingsEndsTheSystemWithOne)
{
    this->WriteConfig(this->Component("Sup", this->name, demoType, "startOrder=\"1\"")
        + this->Component("Vital", this->Child("Rt1"), demoType, "isRequired=\"true\" startOrder=\"2\"", "SetupSettings")
        + this->Component("Later", this->Child("Rt2"), demoType, "startOrder=\"3\""));
    auto host = this->StartSystem();
    EXPECT_EQ("exit 1", host->WaitForExit());

    const auto log = ReadLog(this->LogPath());
    EXPECT_EQ((Lines{"System state None (error: false, warning: false)."}), MessagesOf(log, "SystemManagerNotifications"));
    EXPECT_GE(FindEntryStartingWith(log, "ComponentsController",
                  "Exception occurs while setting up settings of component 'Vital': "),
        0);
    // What the step visited is disposed again; what it never reached got no settings.
    EXPECT_TRUE(Contains(this->Record("Sup"), "Dispose"));
    EXPECT_TRUE(Contains(this->Record("Vital"), "Dispose"));
    EXPECT_FALSE(Contains(this->Record("Later"), "Initialize"));
    EXPECT_TRUE(ChildrenOf(host->GetPid()).empty());
}

// Regression: a required component that failed to start left the system in
// Running with the components after it started.
TEST_F(SystemManagerSystemTest, ARequiredComponentFailingToStartLeavesTheSystemInStop)
{
    this->WriteConfig(this->Component("Sup", this->name, demoType, "startOrder=\"1\"")
        + this->Component("Vital", this->Child("Rt1"), demoType, "isRequired=\"true\" startOrder=\"2\"", "Start")
        + this->Component("Later", this->Child("Rt2"), demoType, "startOrder=\"3\""));
    auto host = this->StartSystem();
    ASSERT_TRUE(this->WaitForSystem(*host)) << this->Output();

    const auto log = ReadLog(this->LogPath());
    EXPECT_EQ((Lines{"System state None (error: false, warning: false).",
                  "System state Ready (error: false, warning: false).",
                  "System state Stop (error: false, warning: false).",
                  "System state Stop (error: true, warning: false)."}),
        MessagesOf(log, "SystemManagerNotifications"));
    EXPECT_FALSE(Contains(this->Record("Later"), "Start"));
    // What was started is stopped again, the failed one included.
    const Lines sup = this->Record("Sup");
    EXPECT_TRUE(Contains(sup, "Start") && Contains(sup, "Stop"));
    EXPECT_TRUE(Contains(this->Record("Vital"), "Stop"));

    host->Signal(SIGTERM);
    EXPECT_EQ("exit 0", host->WaitForExit());
}

} // namespace
} // namespace Kiv::System::Application::Tests
