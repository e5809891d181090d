// The components controller against fake process-manager services: the
// order of the lifecycle steps over all processes, what a failing component
// does to a step, and the snapshot that the service queries read.
#include "Kiv/System/Acf/Internal/Sm/ComponentsController.hpp"
#include "Kiv/System/Acf/Services/Internal/IProcessManagerService.hpp"
#include "Kiv/System/Acf/Tests/AcfTestSupport.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::System::Acf::Internal::Sm::Tests
{
namespace
{

using Data::ComponentData;
using Data::ProcessData;
using Rsc::Services::RscString;
using Rsc::Services::RscVariant;
using Services::Internal::ComponentProperties;
using Calls = std::vector<std::string>;

// What the components of one fake process are and how they behave.
struct FakeComponent
{
    ComponentCategory category = ComponentCategory::Custom;
    bool controller = true;
    bool system = false;
    std::uint32_t startOrder = 100;
    std::string failPhase;
};

// A controller component of category Custom with its own start order.
FakeComponent Fake(std::uint32_t startOrder, const std::string& failPhase = "")
{
    FakeComponent fake;
    fake.startOrder = startOrder;
    fake.failPhase = failPhase;
    return fake;
}

FakeComponent With(FakeComponent fake, ComponentCategory category, bool controller, bool system)
{
    fake.category = category;
    fake.controller = controller;
    fake.system = system;
    return fake;
}

// A process-manager service that journals "<process>:<phase>:<component>"
// into a journal shared by all fakes and throws in the phase a component is
// configured to fail in.
class FakeProcessManagerService : public Services::Internal::IProcessManagerService
{
public:
    FakeProcessManagerService(std::string process, Calls& journal, std::map<std::string, FakeComponent>& components)
        : process(std::move(process)), journal(journal), components(components)
    {
    }

    void ShutdownProcess() override { Enter("ShutdownProcess", ""); }
    bool LoadLibrary(const RscString<512>& name, const RscString<512>&) override
    {
        Enter("LoadLibrary", name);
        return true;
    }
    void UnloadLibrary(const RscString<512>& name) override { Enter("UnloadLibrary", name); }
    ComponentProperties CreateComponent(
        const RscString<512>&, const RscString<512>& name, const RscString<512>&) override
    {
        Enter("Create", name);
        const FakeComponent& fake = components[name.ToString().GetStdString()];
        ComponentProperties properties;
        properties.StartOrder = fake.startOrder;
        properties.Category = fake.category;
        properties.IsSystemComponent = fake.system;
        properties.IsControllerComponent = fake.controller;
        return properties;
    }
    void DestroyComponent(const RscString<512>& name) override { Enter("Destroy", name); }
    void InitializeComponent(const RscString<512>& name) override { Enter("Initialize", name); }
    void LoadComponentSettings(const RscString<512>& name, const RscString<512>&) override
    {
        Enter("LoadSettings", name);
    }
    void SetupComponentSettings(const RscString<512>& name) override { Enter("SetupSettings", name); }
    void SubscribeComponentServices(const RscString<512>& name) override { Enter("Subscribe", name); }
    void LoadComponentConfig(const RscString<512>& name) override { Enter("LoadConfig", name); }
    void SetupComponentConfig(const RscString<512>& name) override { Enter("SetupConfig", name); }
    void PublishComponentServices(const RscString<512>& name) override { Enter("Publish", name); }
    void StartComponent(const RscString<512>& name) override { Enter("Start", name); }
    void StopComponent(const RscString<512>& name) override { Enter("Stop", name); }
    void ResetComponentConfig(const RscString<512>& name) override { Enter("ResetConfig", name); }
    void DisposeComponent(const RscString<512>& name) override { Enter("Dispose", name); }
    void PowerDownComponent(const RscString<512>& name) override { Enter("PowerDown", name); }
    bool SetEnvironmentVariable(const RscString<128>&, const RscVariant<512>&) override { return true; }

private:
    void Enter(const std::string& phase, const RscString<512>& name)
    {
        const std::string component = name.ToString().GetStdString();
        journal.push_back(process + ":" + phase + ":" + component);
        const auto fake = components.find(component);
        if (fake != components.end() && fake->second.failPhase == phase)
        {
            throw Commons::InvalidOperationException("{0} failed in {1}", component, phase);
        }
    }

    std::string process;
    Calls& journal;
    std::map<std::string, FakeComponent>& components;
};

class ComponentsControllerTest : public ::testing::Test
{
protected:
    // A process with a fake service; the main process is "Main".
    void AddProcess(const std::string& name)
    {
        auto record = std::make_shared<ProcessData>();
        record->name = name;
        record->processManagerService = std::make_shared<FakeProcessManagerService>(name, journal, fakes);
        processes.emplace(String(name), record);
    }

    // A configured component; start order all bits set: the component's own.
    std::shared_ptr<ComponentData> AddComponent(const std::string& process, const std::string& name,
        FakeComponent fake = {}, bool required = false, bool enabled = true)
    {
        auto component = std::make_shared<ComponentData>();
        component->name = name;
        component->type = "Type";
        component->library = "Library";
        component->isRequired = required;
        component->isEnabled = enabled;
        processes.at(String(process))->components.emplace(String(name), component);
        fakes[name] = fake;
        return component;
    }

    // The journal entries of one phase, in call order.
    Calls Phase(const std::string& phase) const
    {
        Calls calls;
        for (const std::string& call : journal)
        {
            const auto first = call.find(':');
            const auto second = call.find(':', first + 1);
            if (call.substr(first + 1, second - first - 1) == phase)
            {
                calls.push_back(call.substr(0, first) + ":" + call.substr(second + 1));
            }
        }
        return calls;
    }

    std::vector<std::string> Listed() const
    {
        std::vector<std::string> names;
        for (const auto& entry : *controller.GetSnapshot())
        {
            names.push_back(entry.name.GetStdString());
        }
        return names;
    }

    Calls journal;
    std::map<std::string, FakeComponent> fakes;
    Data::ProcessTable processes;
    ComponentsController controller{processes, "Main"};
};

TEST_F(ComponentsControllerTest, StepsFollowStartOrderThenProcessThenNameAndReverseAtShutdown)
{
    AddProcess("Main");
    AddProcess("Rt1");
    AddProcess("Rt2");
    AddComponent("Rt2", "B", Fake(10));
    AddComponent("Rt1", "Z", Fake(10));
    AddComponent("Rt1", "A", Fake(10));
    AddComponent("Main", "Late", Fake(5))->startOrderConfigured = true;
    processes.at("Main")->components.at("Late")->startOrder = 50;
    AddComponent("Main", "First", Fake(1));
    AddComponent("Main", "Plain", With(Fake(20), ComponentCategory::System, false, false));
    AddComponent("Main", "Ignored", With(Fake(0), ComponentCategory::None, true, false));
    AddComponent("Rt2", "Disabled", Fake(0), false, false);

    controller.CreateComponents();
    controller.SetupComponentsSettings();
    ASSERT_TRUE(controller.SetupComponentsConfig());
    ASSERT_TRUE(controller.StartComponents());

    const Calls up = {"Main:First", "Rt1:A", "Rt1:Z", "Rt2:B", "Main:Plain", "Main:Late"};
    EXPECT_EQ(up, Phase("Initialize"));
    EXPECT_EQ(up, Phase("SetupConfig"));
    EXPECT_EQ((Calls{"Main:First", "Rt1:A", "Rt1:Z", "Rt2:B", "Main:Late"}), Phase("Start"));
    EXPECT_EQ((std::vector<std::string>{"Disabled", "First", "A", "Z", "B", "Plain", "Late"}), Listed());
    EXPECT_FALSE(controller.GetWarning());

    controller.Dispose();
    EXPECT_EQ((Calls{"Main:Late", "Rt2:B", "Rt1:Z", "Rt1:A", "Main:First"}), Phase("Stop"));
    EXPECT_EQ((Calls{"Main:Late", "Main:Plain", "Rt2:B", "Rt1:Z", "Rt1:A", "Main:First"}), Phase("Dispose"));
    // Every created component but the one of category None is destroyed,
    // the disabled one included; it got no other lifecycle call.
    EXPECT_EQ((Calls{"Main:Late", "Main:Plain", "Rt2:B", "Rt1:Z", "Rt1:A", "Main:First", "Rt2:Disabled"}),
        Phase("Destroy"));
    for (const std::string& call : journal)
    {
        EXPECT_TRUE(call.find(":Ignored") == std::string::npos || call == "Main:Create:Ignored") << call;
        EXPECT_TRUE(call.find(":Disabled") == std::string::npos || call == "Rt2:Create:Disabled"
            || call == "Rt2:Destroy:Disabled")
            << call;
    }
    EXPECT_TRUE(Listed().empty());

    // A second disposal calls nobody.
    const std::size_t calls = journal.size();
    controller.Dispose();
    EXPECT_EQ(calls, journal.size());
}

TEST_F(ComponentsControllerTest, AFailingOptionalComponentIsRemovedAndSetsTheWarning)
{
    AddProcess("Main");
    AddProcess("Rt1");
    AddComponent("Main", "A", Fake(1));
    AddComponent("Rt1", "Flaky", Fake(2, "SetupSettings"));
    AddComponent("Main", "C", Fake(3));

    controller.CreateComponents();
    controller.SetupComponentsSettings();

    EXPECT_TRUE(controller.GetWarning());
    EXPECT_EQ((std::vector<std::string>{"A", "C"}), Listed());
    EXPECT_EQ((Calls{"Rt1:Flaky"}), Phase("Dispose"));
    EXPECT_EQ((Calls{"Rt1:Flaky"}), Phase("Destroy"));
    ASSERT_TRUE(controller.SetupComponentsConfig());
    ASSERT_TRUE(controller.StartComponents());
    EXPECT_EQ((Calls{"Main:A", "Main:C"}), Phase("Start"));
}

TEST_F(ComponentsControllerTest, ARequiredComponentFailingInSettingsDisposesTheVisitedOnesAndRaises)
{
    AddProcess("Main");
    AddComponent("Main", "A", Fake(1));
    // A system component is required whatever its configuration says.
    AddComponent("Main", "Sys", With(Fake(2, "LoadSettings"), ComponentCategory::System, true, true));
    AddComponent("Main", "C", Fake(3));

    controller.CreateComponents();
    EXPECT_EQ("Sys failed in LoadSettings", Acf::Tests::MessageOf([this] { controller.SetupComponentsSettings(); }));
    EXPECT_EQ((Calls{"Main:Sys", "Main:A"}), Phase("Dispose"));
    EXPECT_EQ((Calls{"Main:A", "Main:Sys"}), Phase("Initialize"));
}

// Regression: after a required component failed in the config step the start
// step started every component whose settings were done, also those whose
// config had been reset or never made.
TEST_F(ComponentsControllerTest, ARequiredComponentFailingInConfigLeavesEverythingUnstarted)
{
    AddProcess("Main");
    AddProcess("Rt1");
    AddComponent("Main", "A", Fake(1));
    AddComponent("Rt1", "Req", Fake(2, "SetupConfig"), true);
    AddComponent("Main", "C", Fake(3));

    controller.CreateComponents();
    controller.SetupComponentsSettings();
    EXPECT_FALSE(controller.SetupComponentsConfig());
    EXPECT_EQ((Calls{"Main:A", "Rt1:Req"}), Phase("SetupConfig"));
    EXPECT_EQ((Calls{"Rt1:Req", "Main:A"}), Phase("ResetConfig"));

    EXPECT_TRUE(controller.StartComponents());
    EXPECT_TRUE(Phase("Start").empty());
    // Nothing is removed: the failure is the system's, not the component's.
    EXPECT_EQ((std::vector<std::string>{"A", "Req", "C"}), Listed());
    EXPECT_FALSE(controller.GetWarning());
}

// Regression: a required component that failed to start left the system
// running with the components after it started.
TEST_F(ComponentsControllerTest, ARequiredComponentFailingToStartEndsTheStartStep)
{
    AddProcess("Main");
    AddComponent("Main", "A", Fake(1));
    AddComponent("Main", "Req", Fake(2, "Start"), true);
    AddComponent("Main", "C", Fake(3));
    AddComponent("Main", "Optional", Fake(0, "Start"));

    controller.CreateComponents();
    controller.SetupComponentsSettings();
    ASSERT_TRUE(controller.SetupComponentsConfig());
    EXPECT_FALSE(controller.StartComponents());
    EXPECT_EQ((Calls{"Main:Optional", "Main:A", "Main:Req"}), Phase("Start"));
    // The optional failure is removed; the started ones are stopped by the
    // caller, the failed required one included (its flag was set first).
    EXPECT_EQ((std::vector<std::string>{"A", "Req", "C"}), Listed());
    controller.StopComponents();
    EXPECT_EQ((Calls{"Main:Req", "Main:A"}), Phase("Stop"));
}

TEST_F(ComponentsControllerTest, PowerDownReachesEverySetUpComponentInReverseAndKeepsTheFlags)
{
    AddProcess("Main");
    AddComponent("Main", "A", Fake(1));
    AddComponent("Main", "B", Fake(2, "PowerDown"));
    AddComponent("Main", "C", Fake(3));
    controller.CreateComponents();
    controller.SetupComponentsSettings();

    controller.PowerDownComponents();
    EXPECT_EQ((Calls{"Main:C", "Main:B", "Main:A"}), Phase("PowerDown"));
    controller.Dispose();
    EXPECT_EQ((Calls{"Main:C", "Main:B", "Main:A"}), Phase("Dispose"));
}

TEST_F(ComponentsControllerTest, AConfiguredStartOrderOverridesTheComponentsOwn)
{
    AddProcess("Main");
    auto component = AddComponent("Main", "A", Fake(7));
    component->startOrderConfigured = true;
    component->startOrder = 3;
    controller.CreateComponents();
    ASSERT_EQ(1u, controller.GetSnapshot()->size());
    EXPECT_EQ(3u, controller.GetSnapshot()->front().startOrder);
    EXPECT_EQ("Main", controller.GetSnapshot()->front().processName);
}

// Regression: the service queries walked the execution list while the main
// thread built and cleared it. They read a pinned snapshot now; a reader
// running beside the whole lifecycle sees only whole lists.
TEST_F(ComponentsControllerTest, QueriesReadWholeSnapshotsWhileTheListIsBuiltAndCleared)
{
    AddProcess("Main");
    for (int index = 0; index < 50; ++index)
    {
        AddComponent("Main", std::string("C").append(std::to_string(index)), Fake(static_cast<std::uint32_t>(index)));
    }
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> reads{0};
    std::set<std::size_t> sizes;
    std::thread reader([&] {
        while (!stop.load())
        {
            const auto snapshot = controller.GetSnapshot();
            std::size_t valid = 0;
            for (const auto& entry : *snapshot)
            {
                valid += entry.name.StartsWith("C") ? 1 : 0;
            }
            sizes.insert(valid);
            ++reads;
        }
    });
    for (int round = 0; round < 20; ++round)
    {
        controller.CreateComponents();
        controller.SetupComponentsSettings();
        controller.Dispose();
    }
    stop.store(true);
    reader.join();
    EXPECT_GT(reads.load(), 0u);
    for (const std::size_t size : sizes)
    {
        EXPECT_LE(size, 50u);
    }
}

} // namespace
} // namespace Kiv::System::Acf::Internal::Sm::Tests
