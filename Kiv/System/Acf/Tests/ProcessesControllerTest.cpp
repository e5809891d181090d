// The argument vectors child processes are started with.
#include "Kiv/System/Acf/Internal/Sm/ProcessesController.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Kiv::System::Acf::Internal::Sm::Tests
{
namespace
{

using Arguments = std::vector<std::string>;

struct ArgumentsCase
{
    const char* what;
    std::shared_ptr<Data::ProcessData> record;
    Arguments expected;
};

std::shared_ptr<Data::ProcessData> Record(const char* name, const char* settings, std::int32_t core, std::int32_t port, bool debug,
    const char* binary, const char* args)
{
    auto record = std::make_shared<Data::ProcessData>();
    record->name = name;
    record->settingsPath = settings;
    record->core = core;
    record->localTcpPort = port;
    record->debugBreak = debug;
    record->binaryPath = binary;
    record->args = args;
    return record;
}

Arguments ToStd(const ProcessesController::ArgumentList& arguments)
{
    Arguments result;
    for (const String& argument : arguments)
    {
        result.push_back(argument.GetStdString());
    }
    return result;
}

// Regression for the pasted command line: a path or name with a blank stays
// one argument (the command-line text was cut at blanks before).
TEST(ProcessesControllerTest, ChildrenGetTheirOptionsAsOneArgumentEach)
{
    const std::vector<ArgumentsCase> cases = {
        {"core and settings", Record("Rt1", "/opt/rt1.settings", 2, 0, false, "", ""),
            {"--child=true", "--name=Rt1", "--settings=/opt/rt1.settings", "--core=2"}},
        {"nothing set", Record("Rt2", "", 0, 0, false, "", ""), {"--child=true", "--name=Rt2"}},
        {"negative core, port and debug break", Record("Rt3", "", -1, 41200, true, "", ""),
            {"--child=true", "--name=Rt3", "--localTcpPort=41200", "--debugBreak=true"}},
        {"blank in the settings path", Record("Rt4", "/opt/my settings/rt4.settings", 0, 0, false, "", "-x  -y"),
            {"--child=true", "--name=Rt4", "--settings=/opt/my settings/rt4.settings", "-x", "-y"}},
        {"own program: its arguments alone", Record("Tool", "/s", 3, 5, true, "/usr/bin/tool", "-v"), {"-v"}},
        {"own program without arguments", Record("Tool", "", 0, 0, false, "/usr/bin/tool", ""), {}},
    };
    for (const ArgumentsCase& item : cases)
    {
        EXPECT_EQ(item.expected, ToStd(ProcessesController::BuildArguments(*item.record))) << item.what;
    }
}

} // namespace
} // namespace Kiv::System::Acf::Internal::Sm::Tests
