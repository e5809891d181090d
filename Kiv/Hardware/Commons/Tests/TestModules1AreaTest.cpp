// The test area component "TestModules1" driven by the framework's process
// manager, as the host drives it, with a real remote-call manager.
#include "CommonRemoting/Tests/LoopbackPort.hpp"
#include "Kiv/Hardware/Commons/HardwareManagerInstance.hpp"
#include "Kiv/Hardware/Commons/Tests/HardwareTestSupport.hpp"
#include "Kiv/Hardware/Commons/Tests/TestModules1/Internal/TestModules1ComponentManager.hpp"
#include "Kiv/Hardware/Commons/Tests/TestModules1/Services/ITestModuleAService.hpp"
#include "Kiv/Hardware/Commons/Tests/TestModules1/Services/TestModuleAServiceProxyFactory.hpp"
#include "Kiv/Hardware/Modules/TestModules1/ITestModuleA.hpp"
#include "Kiv/System/Acf/IApplication.hpp"
#include "Kiv/System/Acf/Internal/ApplicationShutdownState.hpp"
#include "Kiv/System/Acf/Internal/Pm/ProcessManager.hpp"
#include "Kiv/System/Rsc/RscManager.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Hardware::Commons::Tests
{
namespace
{

using Commons::Tests::TestModules1::Internal::TestModules1ComponentManager;
using Commons::Tests::TestModules1::Services::ITestModuleAService;
using Commons::Tests::TestModules1::Services::TestModuleAServiceProxyFactory;
using System::Acf::Internal::Pm::ProcessManager;

constexpr const char* componentType = "Kiv::Hardware::Commons::Tests::TestModules1::TestModules1Component";
constexpr const char* componentName = "TestModules1";
const std::string singletonMessage = "Singleton instance of type "
                                     "'Kiv::Hardware::Commons::Tests::TestModules1::Internal::TestModules1ComponentManager' "
                                     "was not created yet!";

class TestApplication : public System::Acf::IApplication
{
public:
    String GetName() const override { return "MainProcess"; }
};

class TestModules1AreaTest : public HardwareTest
{
protected:
    void SetUp() override
    {
        HardwareTest::SetUp();
        const std::string name = "kiv-hw-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        std::ofstream(this->folder / "Rsc.settings")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RscSettingsDocument schemaVersion=\"1.0\"><RscSettings>"
               "<IpcBrokerSettings ipcAddress=\""
            << name << "-broker\" tcpPort=\"" << CommonRemoting::Tests::TryFreeLoopbackPort()
            << "\"/></RscSettings></RscSettingsDocument>\n";
        System::Rsc::RscManager::CreateInstance(String(name), 0, String((this->folder / "Rsc.settings").string()), true);
        this->manager = std::make_unique<ProcessManager>(this->application, this->shutdownState);
        ASSERT_TRUE(this->manager->LoadLibrary("TestModules1.Library", KIV_HARDWARE_TEST_AREA_LIBRARY));
        this->manager->CreateComponent(componentType, componentName, "TestModules1.Library");
    }

    void TearDown() override
    {
        this->manager->Dispose();
        this->manager.reset();
        System::Rsc::RscManager::DisposeInstance();
        HardwareTest::TearDown();
    }

    // Initialize to PublishServices with TestModuleA's "enabled" setting.
    void SetUpArea(const std::string& enabled)
    {
        const String settings = this->WriteSettings("TestModules1.settings",
            R"(<Target deviceName="Simulation" platformName="Linux"/>
<ModuleSettings name="Kiv.Hardware.Modules.TestModules1.ITestModuleA"><ModuleSetting key="enabled" value=")"
                + enabled + R"("/></ModuleSettings>)");
        this->manager->InitializeComponent(componentName);
        this->manager->LoadComponentSettings(componentName, settings);
        this->manager->SetupComponentSettings(componentName);
        this->manager->PublishComponentServices(componentName);
    }

    static bool FindService(std::shared_ptr<ITestModuleAService>& service)
    {
        return System::Rsc::ServiceManager::TryGetService<ITestModuleAService, TestModuleAServiceProxyFactory>(
            "Kiv", service);
    }

    static inline int counter = 0;
    TestApplication application;
    System::Acf::Internal::ApplicationShutdownState shutdownState;
    std::unique_ptr<ProcessManager> manager;
};

TEST_F(TestModules1AreaTest, TheServiceIsPublishedForAnEnabledModuleAndAnswersFromIt)
{
    this->SetUpArea("true");
    std::shared_ptr<ITestModuleAService> service;
    ASSERT_TRUE(FindService(service));
    // Probed on device "Simulation": both modules come from that library.
    EXPECT_EQ(42, service->GetValue());
    EXPECT_EQ(42, service->Increment(41));
    this->manager->DisposeComponent(componentName);
    EXPECT_EQ(singletonMessage, MessageOf([&] { service->GetValue(); }));
    EXPECT_EQ(singletonMessage, MessageOf([&] { this->manager->DisposeComponent(componentName); }));
}

TEST_F(TestModules1AreaTest, NoServiceForAModuleThatIsNotEnabled)
{
    this->SetUpArea("false");
    std::shared_ptr<ITestModuleAService> service;
    EXPECT_FALSE(FindService(service));
    this->manager->DisposeComponent(componentName);
}

TEST_F(TestModules1AreaTest, OperationsWithoutTheManagerGetTheSingletonMessage)
{
    EXPECT_EQ(singletonMessage, MessageOf([&] { this->manager->LoadComponentSettings(componentName, "x.settings"); }));
    EXPECT_EQ(singletonMessage, MessageOf([&] { this->manager->SetupComponentSettings(componentName); }));
    EXPECT_EQ(singletonMessage, MessageOf([&] { this->manager->DisposeComponent(componentName); }));
}

// Pins the lifetime of the served manager: calls on remote-call threads while
// the component disposes either finish on a manager that is still set up or
// get the singleton message; none reaches freed modules or unloaded code.
TEST_F(TestModules1AreaTest, CallsOnEightThreadsDuringDisposeAreSafe)
{
    this->SetUpArea("true");
    std::shared_ptr<ITestModuleAService> service;
    ASSERT_TRUE(FindService(service));
    std::atomic<int> running{0};
    std::vector<std::future<std::string>> callers;
    for (int thread = 0; thread < 8; ++thread)
    {
        callers.push_back(std::async(std::launch::async, [&] {
            bool counted = false;
            for (;;)
            {
                try
                {
                    if (service->GetValue() != 42 || service->Increment(1) != 2)
                    {
                        return std::string("wrong answer");
                    }
                }
                catch (const Kiv::Exception& e)
                {
                    return e.GetMessage().GetStdString();
                }
                if (!counted)
                {
                    counted = true;
                    ++running;
                }
            }
        }));
    }
    while (running.load() < 8)
    {
        std::this_thread::yield();
    }
    this->manager->DisposeComponent(componentName);
    for (auto& caller : callers)
    {
        EXPECT_EQ(singletonMessage, caller.get());
    }
    EXPECT_EQ(0u, HardwareManagerInstance<TestModules1ComponentManager>::GetPinCount());
}

// A call that outlasts the bounded wait keeps the manager: disposing reports
// and returns without freeing what the call still uses.
TEST_F(TestModules1AreaTest, ACallOutlastingTheWaitKeepsTheManagerAlive)
{
    using Instance = HardwareManagerInstance<TestModules1ComponentManager>;
    this->SetUpArea("true");
    const auto savedWait = Instance::pinnedCallsWait;
    Instance::pinnedCallsWait = std::chrono::milliseconds(50);
    TestModules1ComponentManager* kept = nullptr;
    {
        const Instance::Pin call;
        this->manager->DisposeComponent(componentName);
        EXPECT_FALSE(Instance::IsCreated());
        ASSERT_NE(nullptr, call->GetTestModuleA());
        EXPECT_EQ(42, call->GetTestModuleA()->GetValue());
        kept = &*call;
    }
    Instance::pinnedCallsWait = savedWait;
    // Left to the test once its call has ended.
    kept->Dispose();
    delete kept;
}

} // namespace
} // namespace Kiv::Hardware::Commons::Tests
