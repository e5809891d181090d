#include "Kiv/Hardware/Commons/Internal/ModuleLibraryNameBuilder.hpp"

#include "Kiv/Hardware/Commons/Internal/ModuleLibraryProbingNames.hpp"
#include "Kiv/Hardware/Commons/Modules/AccessErrorCode.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Hardware::Commons::Internal::Tests
{
namespace
{

TEST(ModuleLibraryNameBuilderTest, CandidatesGoFromDeviceToPlainWithoutRepeatingANeighbour)
{
    struct Case
    {
        const char* title;
        const char* device;
        const char* platform;
        std::vector<String> names;
    };
    const std::vector<Case> cases{
        {"NvMemory", "ZVL7731", "P",
            {"libKiv.Hardware.Modules.NvMemory.ZVL7731.so", "libKiv.Hardware.Modules.NvMemory.P.so",
                "libKiv.Hardware.Modules.NvMemory.Linux.so", "libKiv.Hardware.Modules.NvMemory.so"}},
        {"NvMemory", "ZVL7731", "Linux",
            {"libKiv.Hardware.Modules.NvMemory.ZVL7731.so", "libKiv.Hardware.Modules.NvMemory.Linux.so",
                "libKiv.Hardware.Modules.NvMemory.so"}},
        {"FanControl", "Simulation", "Simulation",
            {"libKiv.Hardware.Modules.FanControl.Simulation.so", "libKiv.Hardware.Modules.FanControl.Linux.so",
                "libKiv.Hardware.Modules.FanControl.so"}},
        {"TestModules1", "Simulation", "Linux",
            {"libKiv.Hardware.Modules.TestModules1.Simulation.so", "libKiv.Hardware.Modules.TestModules1.Linux.so",
                "libKiv.Hardware.Modules.TestModules1.so"}},
    };
    for (const Case& test : cases)
    {
        const auto names = ModuleLibraryProbingNames::Create(test.title, test.device, test.platform);
        EXPECT_EQ(test.names, ModuleLibraryNameBuilder(names).GetLibraryNames()) << test.device << "/" << test.platform;
    }
    const auto windows = ModuleLibraryProbingNames::CreateWindows("Fpga", "D", "P");
    EXPECT_EQ("Kiv.Hardware.Modules.Fpga.Windows.dll", ModuleLibraryNameBuilder(windows).GetOperatingSystemLibraryName());
    EXPECT_EQ("Kiv.Hardware.Modules.Fpga.dll", ModuleLibraryNameBuilder(windows).GetDefaultLibraryName());
}

TEST(AccessErrorCodeTest, NamesAreReadExactlyAndUnknownValuesFailTheStream)
{
    using Modules::AccessErrorCode;
    AccessErrorCode value = AccessErrorCode::None;
    std::istringstream exact("OutOfRange");
    EXPECT_TRUE(static_cast<bool>(exact >> value));
    EXPECT_EQ(7, static_cast<int>(value));
    std::istringstream lower("outofrange");
    EXPECT_FALSE(static_cast<bool>(lower >> value));
    EXPECT_EQ(AccessErrorCode::OutOfRange, value);

    std::ostringstream known;
    EXPECT_TRUE(static_cast<bool>(known << AccessErrorCode::InvalidFormat));
    EXPECT_EQ("InvalidFormat", known.str());
    std::ostringstream unknown;
    EXPECT_FALSE(static_cast<bool>(unknown << static_cast<AccessErrorCode>(8)));
    EXPECT_EQ("8", unknown.str());
}

} // namespace
} // namespace Kiv::Hardware::Commons::Internal::Tests
