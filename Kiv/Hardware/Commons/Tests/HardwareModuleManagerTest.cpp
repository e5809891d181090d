#include "Kiv/Hardware/Commons/HardwareComponentManagerBase.hpp"
#include "Kiv/Hardware/Commons/Internal/HardwareModuleManager.hpp"
#include "Kiv/Hardware/Commons/Internal/SharedModuleLibrary.hpp"
#include "Kiv/AppDomain.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/Hardware/Commons/Modules/HardwareModuleProvider.hpp"
#include "Kiv/Hardware/Commons/Settings/ComponentSettings.hpp"
#include "Kiv/Hardware/Commons/Tests/HardwareTestSupport.hpp"
#include "Kiv/Hardware/Commons/Tests/RecordingModules/RecordingModules.hpp"
#include "Kiv/Hardware/Modules/TestModules1/ITestModuleA.hpp"
#include "Kiv/Hardware/Modules/TestModules1/ITestModuleB.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <string>
#include <vector>

namespace Kiv::Hardware::Commons::Tests
{
namespace
{

using Modules::HardwareModuleProvider;
using Modules::IHardwareModule;
using Hardware::Modules::TestModules1::ITestModuleA;
using Hardware::Modules::TestModules1::ITestModuleB;
using System::Commons::InvalidConfigException;
using System::Commons::InvalidOperationException;
using Lines = std::vector<std::string>;

// An area manager over the two test module interfaces.
class TestModulesManager : public HardwareComponentManagerBase
{
public:
    TestModulesManager(const String& librariesDirectory, const std::vector<String>& names = GetModuleNames<ITestModuleA, ITestModuleB>())
        : HardwareComponentManagerBase("TestModules1", names, librariesDirectory)
    {
    }
    ITestModuleA* moduleA = nullptr;
    ITestModuleB* moduleB = nullptr;

protected:
    void PublishHardareModuleServices() const override {}
    void InitializeModulePointers() override
    {
        this->moduleA = this->GetHardwareModule<ITestModuleA>();
        this->moduleB = this->GetHardwareModule<ITestModuleB>();
    }
    void ClearModulePointers() override
    {
        this->moduleA = nullptr;
        this->moduleB = nullptr;
    }
};

class HardwareModuleManagerTest : public HardwareTest
{
protected:
    String Target(const std::string& device, const std::string& more = "") const
    {
        return this->WriteSettings("TestModules1.settings",
            "<Target deviceName=\"" + device + "\" platformName=\"Linux\"/>" + more);
    }
};

TEST_F(HardwareModuleManagerTest, TheDeviceLibraryWinsOverTheLinuxOneModuleByModule)
{
    this->AddTestModules1("Special");
    this->AddTestModules1("Linux");
    TestModulesManager manager(this->LibraryFolder());
    manager.LoadSettings(this->Target("Special"));
    manager.SetupSettings("");
    ASSERT_NE(nullptr, manager.moduleA);
    ASSERT_NE(nullptr, manager.moduleB);
    EXPECT_EQ(23, manager.moduleA->GetValue());
    EXPECT_EQ(42, manager.moduleB->Increment(41));
    EXPECT_EQ(testModules1Prefix + "Special.so", manager.moduleA->GetLibraryFileName().GetStdString());
    EXPECT_EQ(testModules1Prefix + "Linux.so", manager.moduleB->GetLibraryFileName().GetStdString());
    // The checked downcast works across the plug-in boundary, and refuses a
    // module of that name that is of another interface.
    EXPECT_EQ(nullptr, dynamic_cast<ITestModuleB*>(manager.GetHardwareModuleByName(Modules::ModuleNameOf<ITestModuleA>())));
    EXPECT_EQ("Kiv.Hardware.Modules.TestModules1.ITestModuleA", manager.moduleA->GetModuleName());
    EXPECT_TRUE(manager.moduleA->WasCalledSetupSettings());
    EXPECT_FALSE(manager.moduleA->IsEnabled());
    manager.Dispose();
    EXPECT_EQ(nullptr, manager.moduleA);
    EXPECT_EQ(nullptr, manager.GetHardwareModule<ITestModuleA>());
}

TEST_F(HardwareModuleManagerTest, TheLinuxLibraryAloneGivesBothModules)
{
    this->AddTestModules1("Linux");
    TestModulesManager manager(this->LibraryFolder());
    manager.LoadSettings(this->Target("Special", R"(<ModuleSettings name="Kiv.Hardware.Modules.TestModules1.ITestModuleA"><ModuleSetting key="enabled" value="true"/></ModuleSettings>)"));
    EXPECT_EQ(nullptr, manager.GetHardwareModule<ITestModuleA>());
    manager.SetupSettings("0003");
    ASSERT_NE(nullptr, manager.moduleA);
    EXPECT_EQ(42, manager.moduleA->GetValue());
    EXPECT_EQ(42, manager.moduleB->Increment(41));
    EXPECT_TRUE(manager.moduleA->IsEnabled());
    EXPECT_EQ("true", manager.moduleA->GetModuleSettings().GetSetting("enabled"));
}

TEST_F(HardwareModuleManagerTest, ALibraryBindingWinsOverProbingAndMustProvideTheModule)
{
    this->AddTestModules1("Special");
    this->AddTestModules1("Linux");
    this->AddTestModules1("Simulation", "libOther.so");
    {
        TestModulesManager manager(this->LibraryFolder());
        manager.LoadSettings(this->Target("Special", R"(<ModuleLibrary name="Kiv.Hardware.Modules.TestModules1.ITestModuleA" path="libOther.so"/>)"));
        manager.SetupSettings("");
        EXPECT_EQ("libOther.so", manager.moduleA->GetLibraryFileName());
        EXPECT_EQ(42, manager.moduleA->GetValue());
        // The bound library is loaded first, so it gives B too.
        EXPECT_EQ("libOther.so", manager.moduleB->GetLibraryFileName());
    }
    {
        TestModulesManager manager(this->LibraryFolder());
        manager.LoadSettings(this->Target("Special", R"(<ModuleLibrary name="Kiv.Hardware.Modules.TestModules1.ITestModuleB" path="libKiv.Hardware.Modules.TestModules1.Special.so"/>)"));
        EXPECT_EQ("Could not load module 'Kiv.Hardware.Modules.TestModules1.ITestModuleB' from library "
                  "'libKiv.Hardware.Modules.TestModules1.Special.so'",
            MessageOf<InvalidOperationException>([&] { manager.SetupSettings(""); }));
    }
    {
        TestModulesManager manager(this->LibraryFolder());
        manager.LoadSettings(this->Target("Special", R"(<ModuleLibrary name="Kiv.Hardware.Modules.TestModules1.ITestModuleB" path="x.so"/>)"));
        EXPECT_EQ("Could not load required library 'x.so'",
            MessageOf<InvalidOperationException>([&] { manager.SetupSettings(""); }));
    }
}

TEST_F(HardwareModuleManagerTest, SettingsAreChosenByHardwareVersionAndUnusableOnesFail)
{
    this->AddTestModules1("Linux");
    const std::string variants = R"(<ModuleSettings name="Kiv.Hardware.Modules.TestModules1.ITestModuleA" minimalHardwareVersion="2"><ModuleSetting key="enabled" value="true"/></ModuleSettings>)";
    {
        TestModulesManager manager(this->LibraryFolder());
        manager.LoadSettings(this->Target("Simulation", variants));
        manager.SetupSettings("3");
        EXPECT_EQ("2", manager.moduleA->GetModuleSettings().GetMinimalHardwareVersion());
    }
    {
        TestModulesManager manager(this->LibraryFolder());
        manager.LoadSettings(this->Target("Simulation", variants));
        EXPECT_EQ("Module settings for hardware module 'Kiv.Hardware.Modules.TestModules1.ITestModuleA' are defined, "
                  "but not usable for hardware version ''",
            MessageOf<InvalidConfigException>([&] { manager.SetupSettings(""); }));
        EXPECT_EQ("This component (TestModules1) must not have hardware version dependent settings!",
            MessageOf<InvalidConfigException>([&] { manager.EnsureNoHardwareVersionDependentSettings(manager.GetComponentSettings()); }));
    }
}

// An area whose settings must not depend on the hardware version.
class VersionFreeManager : public TestModulesManager
{
public:
    using TestModulesManager::TestModulesManager;

protected:
    void ValidateSettings(const Settings::ComponentSettings& settings) const override
    {
        this->EnsureNoHardwareVersionDependentSettings(settings);
    }
};

TEST_F(HardwareModuleManagerTest, VersionDependentSettingsFailBeforeAnyLibraryIsLoaded)
{
    this->AddTestModules1("Linux");
    VersionFreeManager manager(this->LibraryFolder());
    manager.LoadSettings(this->Target("Special", R"(<ModuleSettings name="X" minimalHardwareVersion="1"/>)"));
    EXPECT_EQ("This component (TestModules1) must not have hardware version dependent settings!",
        MessageOf<InvalidConfigException>([&] { manager.SetupSettings(""); }));
    EXPECT_FALSE(IsMapped(this->LibDir() / (testModules1Prefix + "Linux.so")));
}

TEST_F(HardwareModuleManagerTest, ConstructionAndLoadingFailuresCarryTheirTexts)
{
    EXPECT_EQ("Invalid parameter value: 'moduleNames' = 'A': Duplicate module name",
        MessageOf([&] { TestModulesManager(this->LibraryFolder(), {"A", "B", "A"}); }));
    TestModulesManager manager(this->LibraryFolder());
    const std::string missing = (this->folder / "none.settings").string();
    EXPECT_EQ("'" + missing + "' does not exist.", MessageOf([&] { manager.LoadSettings(String(missing)); }));
    // No candidate exists: no module, no error.
    manager.LoadSettings(this->Target("Special"));
    manager.SetupSettings("");
    EXPECT_EQ(nullptr, manager.moduleA);
    EXPECT_EQ("HardwareModuleProvider has no module manager",
        MessageOf([] { HardwareModuleProvider().GetHardwareModuleByName("x"); }));
}

// Disposal order, and pins the fault that one module failing in Dispose kept
// the later ones from being disposed (and a repeated Dispose disposed again).
TEST_F(HardwareModuleManagerTest, DisposalGoesModulesLastFirstThenLibrariesLastFirstAndSurvivesAFailure)
{
    using namespace Recording;
    this->AddRecording("Dev");
    this->AddRecording("Linux");
    const auto names = HardwareComponentManagerBase::GetModuleNames<IFirstModule, ISecondModule, IThirdModule>();
    Settings::ComponentSettings settings("Dev", "Linux");
    Settings::ModuleSettings failing(Modules::ModuleNameOf<ISecondModule>(), "");
    failing.AddSetting("throwOnDispose", "");
    settings.AddModuleSettings(failing);
    {
        Internal::HardwareModuleManager manager("Recording", names, this->LibraryFolder());
        manager.SetupSettings(settings, "");
        IHardwareModule* third = manager.GetHardwareModuleByName(Modules::ModuleNameOf<IThirdModule>());
        ASSERT_NE(nullptr, third);
        // A sibling reaches the others through the provider.
        EXPECT_EQ(third, HardwareModuleProvider(manager).GetHardwareModuleByName(third->GetModuleName()));
        EXPECT_EQ("SecondModule failed", MessageOf([&] { manager.Dispose(); }));
        EXPECT_FALSE(IsMapped(this->LibDir() / "libKiv.Hardware.Modules.Recording.Dev.so"));
        EXPECT_FALSE(IsMapped(this->LibDir() / "libKiv.Hardware.Modules.Recording.Linux.so"));
        manager.Dispose();
    }
    EXPECT_EQ((Lines{"Setup FirstModule", "Setup SecondModule", "Setup ThirdModule", "Dispose ThirdModule",
                  "Dispose SecondModule", "Dispose FirstModule", "Destroyed FirstModule", "Destroyed SecondModule",
                  "Destroyed ThirdModule", "Unloaded Linux", "Unloaded Dev"}),
        this->Record());
}

// Pins the fault that a destructor ran Dispose unguarded: a module failing
// there ended the process (std::terminate).
TEST_F(HardwareModuleManagerTest, TheDestructorDisposesOnceAndNeverThrows)
{
    using namespace Recording;
    this->AddRecording("Dev");
    Settings::ComponentSettings settings("Dev", "Linux");
    Settings::ModuleSettings failing(Modules::ModuleNameOf<IFirstModule>(), "");
    failing.AddSetting("throwOnDispose", "");
    settings.AddModuleSettings(failing);
    {
        Internal::HardwareModuleManager manager(
            "Recording", HardwareComponentManagerBase::GetModuleNames<IFirstModule, ISecondModule>(), this->LibraryFolder());
        manager.SetupSettings(settings, "");
    }
    EXPECT_EQ((Lines{"Setup FirstModule", "Setup SecondModule", "Dispose SecondModule", "Dispose FirstModule",
                  "Destroyed FirstModule", "Destroyed SecondModule", "Unloaded Dev"}),
        this->Record());
    EXPECT_FALSE(IsMapped(this->LibDir() / "libKiv.Hardware.Modules.Recording.Dev.so"));
}

TEST_F(HardwareModuleManagerTest, TestModuleAKeepsItsEnabledFlagUnlessSettingsSayAndCountsDisposals)
{
    this->AddTestModules1("Linux");
    Settings::ComponentSettings settings("Simulation", "Linux");
    Internal::HardwareModuleManager manager("TestModules1", HardwareComponentManagerBase::GetModuleNames<ITestModuleA>(),
        this->LibraryFolder());
    manager.SetupSettings(settings, "");
    auto* module = dynamic_cast<ITestModuleA*>(manager.GetHardwareModuleByName(Modules::ModuleNameOf<ITestModuleA>()));
    ASSERT_NE(nullptr, module);
    const HardwareModuleProvider provider(manager);
    for (const auto& [value, enabled] : std::vector<std::pair<std::string, bool>>{
             {"true", true}, {"True", false}, {"true", true}, {"1", false}, {"", false}})
    {
        Settings::ModuleSettings given(module->GetModuleName(), "7");
        given.AddSetting("enabled", value);
        module->SetupSettings(given, provider);
        EXPECT_EQ(enabled, module->IsEnabled()) << value;
        EXPECT_TRUE(given == module->GetModuleSettings());
    }
    module->SetupSettings(Settings::ModuleSettings(module->GetModuleName(), ""), provider);
    EXPECT_FALSE(module->IsEnabled());
    int disposals = 0;
    module->IncrementOnDispose(disposals);
    module->Dispose();
    manager.Dispose();
    EXPECT_EQ(2, disposals);
}

TEST_F(HardwareModuleManagerTest, TheEntryGivesOneLibraryObjectAndTheSpecialLibraryLacksModuleB)
{
    this->AddTestModules1("Special");
    Internal::SharedModuleLibrary library(String((this->LibDir() / (testModules1Prefix + "Special.so")).string()));
    library.Load();
    const auto entry = library.GetModuleLibraryFactoryFunction(library.GetLoader().GetSharedLibrary());
    Kiv::AppDomain& appDomain = Kiv::Singleton<Kiv::AppDomain>::GetInstance();
    EXPECT_EQ(entry(appDomain), entry(appDomain));
    EXPECT_EQ(nullptr, library.CreateModule(Modules::ModuleNameOf<ITestModuleB>()));
    // Made past the library manager, the module has no link to its library.
    auto module = library.CreateModule(Modules::ModuleNameOf<ITestModuleA>());
    ASSERT_NE(nullptr, module);
    EXPECT_EQ("libraryPointer", MessageOf([&] { module->GetLibraryFileName(); }));
    module.reset();
    library.Unload();
    EXPECT_FALSE(IsMapped(this->LibDir() / (testModules1Prefix + "Special.so")));
}

} // namespace
} // namespace Kiv::Hardware::Commons::Tests
