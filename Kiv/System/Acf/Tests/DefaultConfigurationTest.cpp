// The configuration shipped for the system's default start reads through the
// loaders as the main process reads it.
#include "Kiv/System/Acf/Internal/Settings/AcfSettings.hpp"
#include "Kiv/System/Acf/Internal/Settings/AcfSettingsLoader.hpp"
#include "Kiv/System/Acf/Internal/Sm/Config/AcfConfiguration.hpp"
#include "Kiv/System/Acf/Internal/Sm/Config/AcfConfigurationLoader.hpp"
#include "Kiv/System/Acf/Tests/AcfDocumentTestBase.hpp"
#include "Kiv/System/Commons/Environment.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace Kiv::System::Acf::Tests
{
namespace
{

using namespace Kiv::System::Acf::Internal;

const std::string settingsFolder = KIV_DEFAULT_SETTINGS_DIR;

// The variables the shipped settings publish are not the tests' own, so they
// are taken out of the process environment again here.
class DefaultConfigurationTest : public AcfDocumentTestBase
{
protected:
    void TearDown() override
    {
        for (const char* name : {"KIV_PATH_SYSTEM_DIR", "KIV_PATH_LOG_DIR", "KIV_PATH_LIBRARY_DIR", "@KIV_PATH_BINARY_DIR",
                 "KIV_PATH_CURRENT_PROJECT_DIR", "KIV_COMPONENT:Kiv.Io.PnC", "KIV_COMPONENT:Kiv.Io.PnD"})
        {
            ::unsetenv(name);
        }
        AcfDocumentTestBase::TearDown();
    }
};

TEST_F(DefaultConfigurationTest, TheShippedSettingsAndConfigurationLoad)
{
    // What the host defines before it reads the settings.
    Commons::Environment::Data::GetInstance().AddDefaultVariable(
        Commons::Environment::KivBinaryDirVariableName, String("/opt/kiv/bin"));

    Settings::AcfSettings settings;
    Settings::AcfSettingsLoader::Load(settingsFolder + "/Default.acf.settings", settings, false);
    const std::filesystem::path folder(settingsFolder);
    EXPECT_EQ((folder / "log").string(), settings.GetLogSettings().GetLogDir());
    EXPECT_TRUE(settings.GetLogSettings().HasLogDir());
    EXPECT_EQ("/opt/kiv/bin", RegistryValue("KIV_PATH_LIBRARY_DIR"));
    EXPECT_EQ(std::filesystem::path(settingsFolder) / ".", std::filesystem::path(RegistryValue("KIV_PATH_SYSTEM_DIR")));
    const Settings::ProcessSettings& process = settings.GetProcessSettings();
    EXPECT_FALSE(process.IsSingleProcess());
    EXPECT_EQ(6000, process.GetStartWaitTime());
    EXPECT_EQ(3000, process.GetStopWaitTime());
    EXPECT_EQ(-1, process.GetDefaultProcessAffinityMask());

    Sm::Config::AcfConfiguration configuration;
    Sm::Config::AcfConfigurationLoader::Load(settingsFolder + "/Default.acf.config", false, configuration, "MainProcess");
    const auto& processes = configuration.GetProcesses().GetItems();
    ASSERT_EQ(3u, processes.size());
    EXPECT_EQ(1u, processes.count("MainProcess"));
    EXPECT_EQ(1u, processes.count("Rt1"));
    EXPECT_EQ(1u, processes.count("Rt2"));
    EXPECT_EQ("/opt/kiv/bin/libKiv.Tests.Acf.Demo.so",
        configuration.GetLibraries().GetItems().at("Kiv.Tests.Acf.Demo.Library").GetBinaryPath());

    const auto& components = configuration.GetComponents().GetItems();
    ASSERT_EQ(6u, components.size());
    EXPECT_EQ("MainProcess", components.at("Kiv.Demo.Supervisor").GetProcess());
    EXPECT_TRUE(components.at("Kiv.Demo.Supervisor").IsRequired());
    EXPECT_EQ("Rt1", components.at("Kiv.Demo.Producer").GetProcess());
    EXPECT_EQ("Rt2", components.at("Kiv.Demo.Consumer").GetProcess());
    EXPECT_EQ("MainProcess", components.at("Kiv.Demo.Heartbeat").GetProcess());
    EXPECT_EQ("Rt1", components.at("Kiv.Demo.Heartbeat@Rt1").GetProcess());
    EXPECT_EQ("Rt2", components.at("Kiv.Demo.Heartbeat@Rt2").GetProcess());
}

} // namespace
} // namespace Kiv::System::Acf::Tests
