// The process-manager service across a real process boundary: the test
// program AcfTestProcess runs as the main process (it hosts the IPC broker of
// this test's own addresses and publishes its process-manager service); this
// test process is a child process of the same system with an RSC manager of
// its own and drives the other process's components through the proxy.
#include "Kiv/System/Acf/Tests/AcfTestSupport.hpp"

#include "CommonRemoting/Tests/SocketTestSupport.hpp"
#include "Kiv/System/Acf/Services/Internal/IProcessManagerService.hpp"
#include "Kiv/System/Acf/Services/Internal/ProcessManagerServiceProxy.hpp"
#include "Kiv/System/Acf/Services/Internal/ProcessManagerServiceProxyFactory.hpp"
#include "Kiv/System/Commons/Tests/TestProgramProcess.hpp"
#include "Kiv/System/Nm/Internal/NotificationManagerSetup.hpp"
#include "Kiv/System/Nm/NotificationManager.hpp"
#include "Kiv/System/Nm/NotificationRegistration.hpp"
#include "Kiv/System/Nm/StringPayload.hpp"
#include "Kiv/System/Rsc/Internal/RscServiceManager.hpp"
#include "Kiv/System/Rsc/RscManager.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"
#include "Kiv/System/Rsc/Services/IRscServiceProxy.hpp"
#include "Kiv/System/Rsc/Services/RscClient.hpp"
#include "Kiv/System/Rsc/Services/RscClientContext.hpp"
#include "Kiv/System/Rsc/Services/RscException.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace Kiv::System::Acf::Services::Internal::Tests
{
namespace
{

using Acf::Tests::ReadLines;
using Commons::Tests::TestProgramProcess;
using Rsc::RscManager;
using Rsc::ServiceManager;
using Rsc::Services::RscException;
using Lines = std::vector<std::string>;

constexpr const char* demoType = "Kiv::System::Acf::Tests::Demo::DemoComponent";

struct RaisedRscError
{
    bool raised = false;
    std::uint32_t code = 0;
    std::string message;
};

RaisedRscError RscErrorOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const RscException& e)
    {
        return {true, static_cast<std::uint32_t>(e.GetErrorCode()), e.GetMessage().GetStdString()};
    }
    return {};
}

std::string UniqueName(const std::string& role)
{
    static std::atomic<int> counter{0};
    return "kiv-acf-" + role + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

class ProcessManagerServiceSystemTest : public Acf::Tests::AcfTest
{
protected:
    void SetUp() override
    {
        AcfTest::SetUp();
        const std::string settings = (tempDir / "Rsc.settings").string();
        std::ofstream(settings) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<RscSettingsDocument schemaVersion=\"1.0\">\n"
                                   "  <RscSettings>\n"
                                   "    <IpcBrokerSettings ipcAddress=\""
                                << UniqueName("broker") << "\" tcpPort=\""
                                << CommonRemoting::Tests::FreeLoopbackPort()
                                << "\"/>\n"
                                   "  </RscSettings>\n"
                                   "</RscSettingsDocument>\n";
        // The child inherits the record folder of the demo components.
        ::setenv("KIV_ACF_DEMO_DIR", tempDir.c_str(), 1);
        mainName = UniqueName("main");
        process = std::make_unique<TestProgramProcess>(KIV_ACF_TEST_PROCESS,
            std::vector<std::string>{"--name", mainName, "--main", "--port", "0", "--settings", settings},
            (tempDir / "main.stderr").string());
        ::unsetenv("KIV_ACF_DEMO_DIR");
        ASSERT_TRUE(process->WaitForReady()) << process->GetErrors();
        RscManager::CreateInstance(String(UniqueName("child")), 0, String(settings), false);
        service = ServiceManager::GetService<IProcessManagerService, ProcessManagerServiceProxyFactory>(
            mainName.c_str());
    }

    void TearDown() override
    {
        service.reset();
        RscManager::DisposeInstance();
        if (process != nullptr)
        {
            EXPECT_EQ("exit 0", process->Terminate()) << process->GetErrors();
        }
        AcfTest::TearDown();
    }

    Lines Record(const std::string& component) const { return ReadLines(tempDir / (component + ".record")); }

    std::string mainName;
    std::unique_ptr<TestProgramProcess> process;
    std::shared_ptr<IProcessManagerService> service;
};

TEST_F(ProcessManagerServiceSystemTest, ComponentsAreDrivenPhaseByPhaseInTheOtherProcess)
{
    ASSERT_NE(nullptr, dynamic_cast<ProcessManagerServiceProxy*>(service.get()));
    EXPECT_TRUE(service->LoadLibrary("Demo.Library", KIV_ACF_DEMO_LIBRARY));
    const ComponentProperties properties = service->CreateComponent(demoType, "c1", "Demo.Library");
    EXPECT_EQ(100000u, properties.StartOrder);
    EXPECT_EQ(ComponentCategory::Custom, properties.Category);
    EXPECT_FALSE(properties.IsSystemComponent);
    EXPECT_TRUE(properties.IsControllerComponent);
    service->InitializeComponent("c1");
    service->SubscribeComponentServices("c1");
    service->LoadComponentSettings("c1", "");
    service->StartComponent("c1");
    service->StopComponent("c1");
    service->DestroyComponent("c1");
    EXPECT_EQ((Lines{"Created", "Initialize", "SubscribeServices", "LoadSettings", "Start", "Stop", "Destroyed"}),
        Record("c1"));
}

TEST_F(ProcessManagerServiceSystemTest, FailuresReachTheCallerAsRscExceptionAndTheProcessLivesOn)
{
    // Regression: a phase for a name that names no component dereferenced
    // an empty pointer and took the serving process down.
    const RaisedRscError unknown = RscErrorOf([&] { service->InitializeComponent("nope"); });
    EXPECT_TRUE(unknown.raised);
    EXPECT_NE(std::string::npos, unknown.message.find("Component 'nope' does not exist")) << unknown.message;

    ASSERT_TRUE(service->LoadLibrary("Demo.Library", KIV_ACF_DEMO_LIBRARY));
    service->CreateComponent(demoType, "c1", "Demo.Library");
    std::ofstream(tempDir / "c1.fail") << "Initialize";
    const RaisedRscError phase = RscErrorOf([&] { service->InitializeComponent("c1"); });
    EXPECT_TRUE(phase.raised);
    EXPECT_NE(std::string::npos, phase.message.find("Demo component 'c1' failed in Initialize as requested."))
        << phase.message;

    const RaisedRscError library = RscErrorOf([&] { service->UnloadLibrary("Other"); });
    EXPECT_NE(std::string::npos, library.message.find("Could not find library 'Other'.")) << library.message;

    // Still serving.
    service->DestroyComponent("c1");
    EXPECT_EQ(Lines({"Created", "Initialize", "Destroyed"}), Record("c1"));
}

TEST_F(ProcessManagerServiceSystemTest, MethodNumbersOutsideOneToEighteenAreUnknownMethods)
{
    auto* proxy = dynamic_cast<Rsc::Services::IRscServiceProxy*>(service.get());
    ASSERT_NE(nullptr, proxy);
    Rsc::Services::RscClient& client =
        *Rsc::Internal::RscServiceManager::GetInstance().GetOrCreateRscConnection(mainName.c_str());
    for (std::uint16_t method : {0, 19})
    {
        SCOPED_TRACE(method);
        const RaisedRscError raised = RscErrorOf([&] {
            client.BeginTransaction(*proxy);
            struct End
            {
                Rsc::Services::RscClient& client;
                Rsc::Services::IRscServiceProxy& proxy;
                ~End() { client.EndTransaction(proxy); }
            } end{client, *proxy};
            Rsc::Services::RscClientContext context(client);
            context.BeginServiceInvocationRequest(proxy->GetServiceProviderHandle(), proxy->GetServiceHandle(), method);
            context.EndServiceInvocationRequest();
            context.BeginServiceInvocationResponse(
                proxy->GetServiceProviderHandle(), proxy->GetServiceHandle(), method);
            context.EndServiceInvocationResponse();
        });
        EXPECT_TRUE(raised.raised);
        EXPECT_EQ(0x40000003u, raised.code);
    }
    // The connection stayed in step: method 18 is served.
    EXPECT_FALSE(service->SetEnvironmentVariable("KIV_ACF_UNKNOWN_VARIABLE", Rsc::Services::RscVariant<512>(true)));
}

TEST_F(ProcessManagerServiceSystemTest, DemoComponentRecordsTheSystemManagerStateNotification)
{
    using Nm::Internal::NotificationManagerSetup;
    NotificationManagerSetup::SetupWithoutNotificationBroker(String());
    struct Dispose
    {
        ~Dispose() { NotificationManagerSetup::Dispose(); }
    } dispose;
    {
        Nm::NotificationRegistration<Nm::StringPayload> state("Kiv.System.Acf.SystemManager.StateChanged",
            "Test", Nm::Severity::Info, Nm::NotificationManager::GetInstance());
        std::ofstream(tempDir / "subscribe.settings") << "subscribeStateNotification=true\n";
        ASSERT_TRUE(service->LoadLibrary("Demo.Library", KIV_ACF_DEMO_LIBRARY));
        service->CreateComponent(demoType, "c1", "Demo.Library");
        service->LoadComponentSettings("c1", String((tempDir / "subscribe.settings").string()));
        service->SetupComponentSettings("c1");
        state.SendNotification("Running");
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        auto received = [&] {
            const Lines lines = Record("c1");
            return !lines.empty() && lines.back() == "Notification";
        };
        while (!received() && std::chrono::steady_clock::now() < limit)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_EQ((Lines{"Created", "LoadSettings", "SetupSettings", "Notification"}), Record("c1"));
    service->DisposeComponent("c1");
    service->DestroyComponent("c1");
}

TEST_F(ProcessManagerServiceSystemTest, ShutdownProcessAnswersAndEndsTheProcess)
{
    service->ShutdownProcess();
    EXPECT_EQ("exit 0", process->WaitForExit()) << process->GetErrors();
    EXPECT_EQ("shutdown\n", process->GetOutput());
    process.reset();
}

} // namespace
} // namespace Kiv::System::Acf::Services::Internal::Tests
