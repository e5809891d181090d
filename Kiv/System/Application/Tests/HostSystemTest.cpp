#include "Kiv/System/Application/Tests/HostTestSupport.hpp"

#include <sched.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Kiv::System::Application::Tests
{

namespace
{

std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

std::string ProcessStatusField(pid_t pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind(field + ":", 0) == 0)
        {
            const std::size_t value = line.find_first_not_of(" \t", field.size() + 1);
            return value == std::string::npos ? std::string() : line.substr(value);
        }
    }
    return {};
}

} // namespace

class HostSystemTest : public HostSystemTestBase
{
};

TEST_F(HostSystemTest, HelpListsTheThirteenOptionsAndSetsUpNothing)
{
    std::string output;
    EXPECT_EQ("exit 0", this->Run(this->Arguments({"--help"}), output));
    EXPECT_EQ("Allowed options:", FirstLine(output));
    std::vector<std::string> options;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.rfind("  --", 0) == 0)
        {
            options.push_back(line.substr(4, line.find(' ', 4) - 4));
        }
    }
    EXPECT_EQ((std::vector<std::string>{"help", "name", "localTcpPort", "settings", "config", "core", "debugBreak",
                  "gatewayport", "loglevel", "singleProcess", "version", "main", "child"}),
        options);
    EXPECT_FALSE(std::filesystem::exists(this->folder / "logs"));
}

TEST_F(HostSystemTest, VersionPrintsOneLineAndSetsUpNothing)
{
    std::string output;
    EXPECT_EQ("exit 0", this->Run(this->Arguments({"--version"}), output));
    EXPECT_EQ(0u, output.rfind("Version KIV-Platform: ", 0)) << output;
    EXPECT_EQ(output.size() - 1, output.find('\n')) << output;
    EXPECT_FALSE(std::filesystem::exists(this->folder / "logs"));
}

TEST_F(HostSystemTest, CommandLineErrorsEndTheHostWithOne)
{
    struct Case
    {
        std::vector<std::string> arguments;
        std::string firstLine;
    };
    const std::vector<Case> cases = {
        {{"--bogus"}, "Exception occurs: unrecognised option '--bogus'"},
        // A settings path with a blank is one argument but no valid value.
        {{"--settings=a b"}, "Exception occurs: the argument ('a b') for option '--settings' is invalid"},
        {{"--gatewayport=65536"}, "Exception occurs: the argument ('65536') for option '--gatewayport' is invalid"},
        {{"--gatewayport=-1"}, "Exception occurs: the argument ('-1') for option '--gatewayport' is invalid"},
        // Fails in the set-up of logging, before there is a log.
        {{"--settings=" + (this->folder / "Default.acf.settings").string(), "--loglevel=Bogus"},
            "Fatal error occurs in application 'MainProcess':"},
    };
    for (const Case& c : cases)
    {
        std::string output;
        EXPECT_EQ("exit 1", this->Run(c.arguments, output)) << c.arguments.back();
        EXPECT_EQ(c.firstLine, FirstLine(output)) << output;
    }
    std::string output;
    this->Run({"--settings=" + (this->folder / "Default.acf.settings").string(), "--loglevel=Bogus"}, output);
    EXPECT_NE(std::string::npos,
        output.find("\nException occurs: Invalid string for Enum "
                    "'Kiv::Enum<Kiv::System::Commons::Diagnostics::Logging::LogLevel>' occurs: Bogus"))
        << output;
    EXPECT_FALSE(std::filesystem::exists(this->LogPath()));
}

TEST_F(HostSystemTest, MainAndChildTogetherAreRefused)
{
    std::string output;
    EXPECT_EQ("exit 1", this->Run(this->Arguments({"--main=true", "--child=true"}), output));
    const auto log = ReadLog(this->LogPath());
    const int fatal = FindEntry(log, "ApplicationBase", "Fatal error occurs in application '" + this->name + "':");
    ASSERT_GE(fatal, 0);
    ASSERT_LT(static_cast<std::size_t>(fatal + 1), log.size());
    EXPECT_EQ("FATAL", log[fatal + 1].level);
    EXPECT_NE(std::string::npos,
        log[fatal + 1].message.find("\nOnly one program option of the options 'main,child' is allowed.\n"))
        << log[fatal + 1].message;
}

TEST_F(HostSystemTest, StartsTheScmComponentAndEndsOnSigtermInReverseOrder)
{
    auto host = this->Start(this->Arguments());
    ASSERT_TRUE(this->WaitForSetup(*host)) << host->GetErrors();
    EXPECT_EQ("exit 0", host->Terminate());

    const auto log = ReadLog(this->LogPath());
    const int loaded = FindEntry(log, "SystemConfigurationManager", "Loaded config file");
    const int builtUp = FindEntry(log, "DefaultLibraryManager", "Build up component 'Kiv.System.Scm'");
    const int setUp = FindEntry(log, "ApplicationBase", "Application '" + this->name + "' was setup successfully.");
    const int terminates = FindEntry(log, "ApplicationBase", "Application '" + this->name + "' terminates.");
    const int scmDestroyed = FindEntry(log, "ProcessManager", "Component 'Kiv.System.Scm' destroyed.");
    const int remotingStops = FindEntry(log, "CommonRemoting", "Stopping remoting server");
    EXPECT_GE(loaded, 0);
    EXPECT_LT(loaded, builtUp);
    EXPECT_LT(builtUp, setUp);
    EXPECT_LT(setUp, terminates);
    // Torn down in the reverse order of the set-up: the component before the
    // remote calls it was set up after.
    EXPECT_LT(terminates, scmDestroyed);
    EXPECT_LT(scmDestroyed, remotingStops);
    for (const LogEntry& entry : log)
    {
        EXPECT_NE("FATAL", entry.level) << entry.message;
        EXPECT_NE("ERROR", entry.level) << entry.message;
    }
}

TEST_F(HostSystemTest, ChildFalseMakesAMainProcess)
{
    // Regression: "--child=false" made a child process, which waits for a main
    // process that does not exist.
    auto host = this->Start(this->Arguments({"--child=false"}));
    ASSERT_TRUE(this->WaitForSetup(*host)) << host->GetErrors();
    EXPECT_EQ("exit 0", host->Terminate());
    EXPECT_GE(FindEntry(ReadLog(this->LogPath()), "DefaultLibraryManager", "Build up component 'Kiv.System.Scm'"), 0);
}

TEST_F(HostSystemTest, AChildProcessJoinsTheMainProcessWithoutDefaultComponents)
{
    auto main = this->Start(this->Arguments());
    ASSERT_TRUE(this->WaitForSetup(*main)) << main->GetErrors();
    const std::string mainName = this->name;
    this->name += "-Rt1";
    auto child = this->Start(this->Arguments({"--child=true"}));
    ASSERT_TRUE(this->WaitForSetup(*child)) << child->GetErrors();
    EXPECT_EQ("exit 0", child->Terminate());
    const auto childLog = ReadLog(this->LogPath());
    EXPECT_LT(FindEntry(childLog, "DefaultLibraryManager", "Build up component 'Kiv.System.Scm'"), 0);
    EXPECT_GE(FindEntry(childLog, "ApplicationBase", "Application '" + this->name + "' terminates."), 0);
    EXPECT_EQ("exit 0", main->Terminate());
    this->name = mainName;
}

TEST_F(HostSystemTest, WithoutScmSettingsTheHostEndsWithOne)
{
    std::filesystem::remove(this->ScmSettingsPath());
    std::string output;
    EXPECT_EQ("exit 1", this->Run(this->Arguments(), output));
    const auto log = ReadLog(this->LogPath());
    EXPECT_GE(FindEntry(log, "ApplicationBase", "Fatal error occurs in application '" + this->name + "':"), 0);
    EXPECT_LT(FindEntry(log, "DefaultLibraryManager", "Build up component 'Kiv.System.Scm'"), 0);
}

TEST_F(HostSystemTest, AffinityMaskBindsTheProcessToTheMaskedProcessors)
{
    // Regression: the mask was taken for a one-based processor number, so 2
    // bound the process to processor 1 by accident and 3 to processor 2.
    cpu_set_t own;
    ASSERT_EQ(0, ::sched_getaffinity(0, sizeof own, &own));
    if (!CPU_ISSET(0, &own) || !CPU_ISSET(1, &own))
    {
        GTEST_SKIP() << "needs processors 0 and 1";
    }
    this->WriteAcfSettings("<ProcessSettings singleProcess=\"false\" defaultProcessAffinityMask=\"3\"/>\n");
    auto host = this->Start(this->Arguments());
    ASSERT_TRUE(this->WaitForSetup(*host)) << host->GetErrors();
    EXPECT_EQ("0-1", ProcessStatusField(host->GetPid(), "Cpus_allowed_list"));
    EXPECT_EQ("exit 0", host->Terminate());

    // The command line's one-based core wins over the mask.
    this->name += "-core";
    auto bound = this->Start(this->Arguments({"--core=2"}));
    ASSERT_TRUE(this->WaitForSetup(*bound)) << bound->GetErrors();
    EXPECT_EQ("1", ProcessStatusField(bound->GetPid(), "Cpus_allowed_list"));
    EXPECT_EQ("exit 0", bound->Terminate());
}

} // namespace Kiv::System::Application::Tests
