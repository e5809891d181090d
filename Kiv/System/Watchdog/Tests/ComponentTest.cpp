#include "Kiv/AppDomain.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Acf/IApplication.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Watchdog/Internal/SystemWatchdogManagerInstance.hpp"
#include "Kiv/System/Watchdog/SystemWatchdogComponent.hpp"
#include "Kiv/System/Watchdog/SystemWatchdogLibrary.hpp"
#include "Kiv/System/Watchdog/Tests/WatchdogTestSupport.hpp"
#include "Kiv/TypeName.hpp"

extern "C" Kiv::System::Acf::ILibrary& KivDynamicLibraryMain(Kiv::AppDomain& appDomain);

namespace Kiv::System::Watchdog::Tests
{
namespace
{

using Commons::Tests::MessageOf;
using Internal::SystemWatchdogManagerInstance;

class TestApplication : public Acf::IApplication
{
public:
    String GetName() const override { return "MainProcess"; }
};

class ComponentTest : public WatchdogTest
{
protected:
    void SetUp() override
    {
        WatchdogTest::SetUp();
        library = &KivDynamicLibraryMain(Kiv::Singleton<Kiv::AppDomain>::GetInstance());
    }

    void TearDown() override
    {
        SystemWatchdogManagerInstance::DisposeInstance();
        WatchdogTest::TearDown();
    }

    std::shared_ptr<SystemWatchdogComponent> Component(const std::string& instanceElements)
    {
        const std::string path = Temp("Watchdog.settings");
        WriteFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SystemWatchdogSettingsDocument schemaVersion=\"1.0\">"
                        "<SystemWatchdogSettings>" +
                            instanceElements + "</SystemWatchdogSettings></SystemWatchdogSettingsDocument>\n");
        auto component = std::dynamic_pointer_cast<SystemWatchdogComponent>(
            library->GetComponentFactory().CreateComponent(application, "Kiv::System::Watchdog::SystemWatchdogComponent", "Wd"));
        component->Initialize();
        component->LoadSettings(path);
        return component;
    }

    Acf::ILibrary* library = nullptr;
    TestApplication application;
};

TEST_F(ComponentTest, TheLibraryCreatesTheComponentWithItsProperties)
{
    EXPECT_EQ(library, &KivDynamicLibraryMain(Kiv::Singleton<Kiv::AppDomain>::GetInstance()));
    auto component = Component("");
    EXPECT_EQ(component->GetFullName(), "Wd");
    EXPECT_EQ(component->GetCategory(), Acf::ComponentCategory::System);
    EXPECT_EQ(component->GetStartOrder(), 1013u);
    EXPECT_FALSE(component->IsSingleton());
    EXPECT_TRUE(component->IsSystemComponent());
    const BasicVersion version = component->GetVersion();
    EXPECT_EQ(version.GetMajor(), 24);
    EXPECT_EQ(version.GetBuild(), 183u);
}

// Roles other than "primary" and "secondary" fail SetupSettings and start nothing.
TEST_F(ComponentTest, WrongRolesAreRefused)
{
    struct Case
    {
        std::string elements;
        std::string message;
    };
    const std::vector<Case> cases{
        {"<Wd.Settings role=\"Primary\"/>", "SetupSettings: wrong role for watchdog instance role: Primary"},
        {"<Other.Settings role=\"primary\"/>", "SetupSettings: wrong role for watchdog instance role: "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.elements);
        auto component = Component(c.elements);
        try
        {
            component->SetupSettings();
            ADD_FAILURE() << "no exception";
        }
        catch (const Commons::InvalidConfigException& e)
        {
            EXPECT_EQ(e.GetMessage(), c.message);
        }
        EXPECT_FALSE(SystemWatchdogManagerInstance::IsCreated());
    }
}

TEST_F(ComponentTest, ASecondaryDoesNothingInItsPhases)
{
    auto component = Component("<Wd.Settings role=\"secondary\"/>");
    component->SetupSettings();
    component->LoadConfig();
    component->SetupConfig();
    component->Start();
    component->Stop();
    component->ResetConfig();
    component->PowerDown();
    component->Dispose();
    EXPECT_FALSE(SystemWatchdogManagerInstance::IsCreated());
}

// A primary whose manager does not exist reports the singleton message in
// the phases that need it; Dispose does nothing.
TEST_F(ComponentTest, APrimaryWithoutManager)
{
    auto component = Component("<Wd.Settings role=\"primary\"><SystemWatchdogSettingsPrimary configFile=\"" +
                               Temp("Watchdog.config") + "\"/></Wd.Settings>");
    const std::string expected =
        "Singleton instance of type 'Kiv::System::Watchdog::Internal::SystemWatchdogManagerPrimary' was not created yet!";
    EXPECT_EQ(MessageOf([&] { component->SetupConfig(); }), expected);
    EXPECT_EQ(MessageOf([&] { component->Start(); }), expected);
    EXPECT_EQ(MessageOf([&] { component->Stop(); }), expected);
    EXPECT_NO_THROW(component->Dispose());
    // Without a configuration file the setting stays false; a file is read.
    component->LoadConfig();
    EXPECT_FALSE(component->GetConfig().isPlcAllowedToStartAfterHwWatchdog);
    WriteFile(Temp("Watchdog.config"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SystemWatchdogConfigDocument "
                                       "schemaVersion=\"1.0\"><SystemWatchdogConfig><isPlcAllowedToStartAfterHwWatchdog "
                                       "value=\"true\"/></SystemWatchdogConfig></SystemWatchdogConfigDocument>\n");
    component->LoadConfig();
    EXPECT_TRUE(component->GetConfig().isPlcAllowedToStartAfterHwWatchdog);
    component->ResetConfig();
    EXPECT_FALSE(component->GetConfig().isPlcAllowedToStartAfterHwWatchdog);
}

// SetupConfig hands the primary settings and the configuration to the
// process's manager, which then answers with the status it determined.
TEST_F(ComponentTest, SetupConfigSetsTheManagerUp)
{
    WriteFile(Temp("boot_id"), "cccc-1\n");
    auto component = Component("<Wd.Settings role=\"primary\"><SystemWatchdogSettingsPrimary configFile=\"" +
                               Temp("Watchdog.config") + "\"><RebootCounterSettings><RebootCounterFileName value=\"" +
                               Temp("rebootCounter") + "\"/></RebootCounterSettings></SystemWatchdogSettingsPrimary>"
                               "</Wd.Settings>");
    std::vector<std::string> calls;
    SimulatedWatchdogDevice::Behaviour behaviour;
    auto& manager = SystemWatchdogManagerInstance::CreateInstance(
        std::make_unique<SimulatedWatchdogDevice>(behaviour, calls), String(Temp("boot_id")));
    component->SetupConfig();
    std::uint32_t count = 5;
    EXPECT_EQ(manager.GetWatchdogStatusInfo(count), Services::Internal::WatchdogStatusInfo::NoWatchdog);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(ReadFile(Temp("rebootCounter")), CounterBytes(0));
    component->Dispose();
    EXPECT_FALSE(SystemWatchdogManagerInstance::IsCreated());
}

// PowerDown stops the daemon; the Stop of the later shut-down does not stop it again.
TEST_F(ComponentTest, PowerDownStopsTheDaemonOnce)
{
    WriteFile(Temp("boot_id"), "dddd-1\n");
    std::filesystem::create_directories(Temp("proc"));
    auto component = Component("<Wd.Settings role=\"primary\"><SystemWatchdogSettingsPrimary configFile=\"" +
                               Temp("Watchdog.config") + "\"/></Wd.Settings>");
    // The manager runs with stand-ins for sudo and pidof, never the real daemon.
    Internal::SystemWatchdogSettingsPrimary settings;
    settings.configFile = Temp("Watchdog.config");
    settings.rebootCounterSettings.fileName = Temp("rebootCounter");
    settings.daemonSettings.processDirectory = Temp("proc") + "/";
    settings.daemonSettings.pidFileDir = Temp("");
    settings.daemonSettings.daemonConfigFile = Temp("watchdog.conf");
    settings.daemonSettings.configParameters = {{"interval", "1"}};
    settings.daemonSettings.sudoProgram = WriteScript("sudo", Temp("sudo.log"));
    settings.daemonSettings.pidofProgram = WriteScript("pidof", Temp("pidof.log"), "echo 77\n");
    std::vector<std::string> calls;
    auto& manager = SystemWatchdogManagerInstance::CreateInstance(
        std::make_unique<SimulatedWatchdogDevice>(SimulatedWatchdogDevice::Behaviour(), calls), String(Temp("boot_id")));
    manager.Setup(settings, Internal::SystemWatchdogConfig());
    manager.StartOperation();
    ASSERT_TRUE(WaitFor([&] { return !ReadFile(Temp("sudo.log")).empty(); }));
    component->PowerDown();
    component->Stop();
    EXPECT_EQ(ReadFile(Temp("sudo.log")),
        "/usr/sbin/watchdog --config-file " + Temp("watchdog.conf") + "\n/etc/init.d/watchdog stop 77\n");
    EXPECT_EQ(ReadFile(Temp("pidof.log")), "/usr/sbin/watchdog\n");
}

} // namespace
} // namespace Kiv::System::Watchdog::Tests
