// The system manager inside the test process, on a single-process
// configuration of the demo components: an application base with remoting
// (its own broker), notifications and the process manager, as the host sets
// up its main process. A subscriber that exists before the start sees every
// notification the system manager sends.
#include "Kiv/System/Acf/Tests/AcfTestSupport.hpp"

#include "CommonRemoting/ChannelInfo.hpp"
#include "CommonRemoting/Tests/SocketTestSupport.hpp"
#include "Kiv/System/Acf/Internal/ApplicationBase.hpp"
#include "Kiv/System/Acf/Internal/Sm/SystemManager.hpp"
#include "Kiv/System/Acf/Services/ISystemManagerService.hpp"
#include "Kiv/System/Acf/Services/Internal/ISystemManagerService.hpp"
#include "Kiv/System/Acf/Services/Internal/SystemManagerServiceImpl.hpp"
#include "Kiv/System/Acf/Services/Internal/SystemManagerServiceProxyFactory.hpp"
#include "Kiv/System/Acf/Services/SystemManagerServiceImpl.hpp"
#include "Kiv/System/Acf/Services/SystemManagerServiceProxyFactory.hpp"
#include "Kiv/System/Commons/Environment.hpp"
#include "Kiv/System/Commons/NotAuthorizedException.hpp"
#include "Kiv/System/Nm/NotificationManager.hpp"
#include "Kiv/System/Nm/NotificationSubscriber.hpp"
#include "Kiv/System/NmPayload/Acf/SystemManagerStatePayload.hpp"
#include "Kiv/System/NmPayload/Acf/SystemStartupPayload.hpp"
#include "Kiv/System/NmPayload/Security/SecurityNotificationPayload.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"
#include "Kiv/System/Rsc/Tests/ServedRequest.hpp"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

namespace Kiv::System::Acf::Internal::Sm::Tests
{
namespace
{

using Lines = std::vector<std::string>;
using NmPayload::Acf::SystemManagerStatePayload;
using NmPayload::Acf::SystemStartupPayload;
using NmPayload::Security::SecurityNotificationPayload;
using Rsc::ServiceManager;

constexpr const char* demoType = "Kiv::System::Acf::Tests::Demo::DemoComponent";

// The application base of a main process whose set-up the test drives step
// by step; its framework is torn down without ending the test program's
// logging and registry.
class TestHostApplication : public ApplicationBase
{
public:
    explicit TestHostApplication(const String& name) : ApplicationBase(name, true) {}
    void TearDownFramework() { this->DisposeInternal(); }

protected:
    void SetupInternal() override {}
};

class SystemManagerTest : public Acf::Tests::AcfTest
{
protected:
    void SetUp() override
    {
        AcfTest::SetUp();
        static int counter = 0;
        this->name = "kiv-sm-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        std::ofstream(tempDir / "Rsc.settings")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RscSettingsDocument schemaVersion=\"1.0\"><RscSettings>"
               "<IpcBrokerSettings ipcAddress=\""
            << this->name << "-broker\" tcpPort=\"" << CommonRemoting::Tests::FreeLoopbackPort()
            << "\"/></RscSettings></RscSettingsDocument>\n";
        std::ofstream(tempDir / "Default.acf.settings")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AcfSettingsDocument schemaVersion=\"1.0\">"
               "<RscSettings path=\"Rsc.settings\"/></AcfSettingsDocument>\n";
        ::setenv("KIV_ACF_DEMO_DIR", tempDir.c_str(), 1);
    }

    void TearDown() override
    {
        this->subscribers.clear();
        if (this->host)
        {
            this->host->TearDownFramework();
            this->host.reset();
        }
        ::unsetenv("KIV_ACF_DEMO_DIR");
        AcfTest::TearDown();
    }

    void WriteConfig(const std::string& components)
    {
        std::ofstream(tempDir / "Default.acf.config")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AcfConfigurationDocument schemaVersion=\"1.0\">"
               "<Processes><Process name=\""
            << this->name << "\"/></Processes><Libraries><Library name=\"Demo\" binaryPath=\"" KIV_ACF_DEMO_LIBRARY
                             "\"/></Libraries><Components>"
            << components << "</Components></AcfConfigurationDocument>\n";
    }

    std::string Component(const std::string& componentName, const std::string& attributes = "") const
    {
        return "<Component name=\"" + componentName + "\" type=\"" + demoType + "\" library=\"Demo\" process=\""
            + this->name + "\" " + attributes + "/>";
    }

    // Remoting, notifications and the process manager of a main process,
    // then the system manager, subscribers to its notifications and its
    // services.
    SystemManager& StartFramework()
    {
        try
        {
            return this->StartFrameworkSteps();
        }
        catch (const Kiv::Exception& e)
        {
            ADD_FAILURE() << e.ToString();
            throw;
        }
    }

    SystemManager& StartFrameworkSteps()
    {
        this->host = std::make_unique<TestHostApplication>(String(this->name));
        const std::string settings = "--settings=" + (tempDir / "Default.acf.settings").string();
        const std::string config = "--config=" + (tempDir / "Default.acf.config").string();
        const std::string port = "--localTcpPort=" + std::to_string(CommonRemoting::Tests::FreeLoopbackPort());
        const char* argv[] = {"test", settings.c_str(), config.c_str(), port.c_str()};
        this->host->BuildCommandLine();
        this->host->ParseCommandLine(4, argv);
        this->host->ProcessCommandline();
        this->host->LoadSettings();
        this->host->SetupBasicComponents(ApplicationSetupKind::Remoting | ApplicationSetupKind::NotificationManager
                | ApplicationSetupKind::ProcessManager,
            ProcessKind::Main);
        SystemManager& manager =
            SystemManager::CreateInstance(*this->host, this->host->GetAcfSettings().GetProcessSettings(), true);
        // Names are known once the system manager registered them; the
        // start-up name is registered below the prefix only while it is sent.
        for (const char* prefix : {"Kiv.System.Acf.SystemManager", "Security.Kiv.System.Acf"})
        {
            this->subscribers.push_back(std::make_unique<Nm::NotificationSubscriber>(
                Nm::NotificationManager::GetInstance().CreateNotificationSubscriber(prefix)));
            this->subscribers.back()->NotificationReceived.Add(
                Nm::NotificationSubscriber::Handler(this, &SystemManagerTest::OnNotification));
        }
        manager.PublishServices();
        return manager;
    }

    void OnNotification(const Nm::Notification& notification)
    {
        std::string line;
        if (notification.GetPayloadTypeId() == SystemStartupPayload::GetPayloadTypeId())
        {
            line = "Startup";
        }
        else if (notification.GetPayloadTypeId() == SystemManagerStatePayload::GetPayloadTypeId())
        {
            const SystemManagerStatePayload payload(notification);
            line = String::Format("{0} {1} {2}", payload.GetState(), payload.GetError(), payload.GetWarning())
                       .GetStdString();
        }
        else
        {
            line = "Security " + SecurityNotificationPayload(notification).GetMessage().GetStdString();
        }
        std::lock_guard<std::mutex> guard(this->mutex);
        this->received.push_back(line);
    }

    // The notifications received once count of them have arrived (or the
    // limit passed), and a moment more for any surplus.
    Lines Received(std::size_t count)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end)
        {
            {
                std::lock_guard<std::mutex> guard(this->mutex);
                if (this->received.size() >= count)
                {
                    break;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::lock_guard<std::mutex> guard(this->mutex);
        return this->received;
    }

    std::string name;
    std::unique_ptr<TestHostApplication> host;
    std::vector<std::unique_ptr<Nm::NotificationSubscriber>> subscribers;
    std::mutex mutex;
    Lines received;
};

TEST_F(SystemManagerTest, ACleanStartSendsExactlyFiveNotificationsAndTheServicesAnswer)
{
    this->WriteConfig(this->Component("Sup", "startOrder=\"5\" isRequired=\"true\"")
        + this->Component("Off", "isEnabled=\"false\" startOrder=\"1\""));
    SystemManager& manager = this->StartFramework();
    manager.SetupSystem();
    EXPECT_EQ((Lines{"Startup", "None false false", "Ready false false", "Stop false false", "Running false false"}),
        this->Received(5));

    std::shared_ptr<Services::ISystemManagerService> publicService;
    ASSERT_TRUE((ServiceManager::TryGetService<Services::ISystemManagerService,
        Services::SystemManagerServiceProxyFactory>("Kiv", publicService)));
    const auto infos = publicService->GetComponentInfos();
    ASSERT_EQ(2u, infos.size());
    EXPECT_EQ("Off", infos[0].componentName.ToString());
    EXPECT_EQ(1u, infos[0].startOrder);
    EXPECT_FALSE(infos[0].isEnabled);
    EXPECT_FALSE(infos[0].isRequired);
    EXPECT_EQ("Sup", infos[1].componentName.ToString());
    EXPECT_EQ(demoType, infos[1].componentType.ToString());
    EXPECT_EQ("Demo", infos[1].libraryName.ToString());
    EXPECT_TRUE(infos[1].isRequired);
    EXPECT_TRUE(infos[1].isEnabled);

    std::shared_ptr<Services::Internal::ISystemManagerService> internalService;
    ASSERT_TRUE((ServiceManager::TryGetService<Services::Internal::ISystemManagerService,
        Services::Internal::SystemManagerServiceProxyFactory>("Kiv", internalService)));
    const auto names = internalService->GetApplicationNames();
    ASSERT_EQ(1u, names.size());
    EXPECT_EQ(this->name, names[0].ToString().GetStdString());
    EXPECT_EQ(this->name, internalService->GetProcessNameOfComponent("Sup").ToString().GetStdString());
    EXPECT_EQ("", internalService->GetProcessNameOfComponent("Nobody").ToString());
    const auto ofType = internalService->GetComponentsOfType(demoType);
    ASSERT_EQ(2u, ofType.size());
    EXPECT_EQ("Off", ofType[0].ToString());
    EXPECT_TRUE(internalService->GetComponentsOfType("Unknown::Type").empty());
    Rsc::Services::RscString<128> resolved("untouched");
    EXPECT_FALSE(internalService->ResolveDeprecatedVariableName("KIV_NOT_DEPRECATED", resolved));
    EXPECT_EQ("untouched", resolved.ToString());

    // A variable reaches every process that knows it; an unknown one none.
    Commons::Environment::Data::GetInstance().AddDefaultVariable("KIV_PATH_SMTEST_DIR", String("/old"));
    EXPECT_TRUE(internalService->SetEnvironmentVariable("KIV_PATH_SMTEST_DIR", Rsc::Services::RscVariant<512>("/new")));
    String value;
    ASSERT_TRUE(Commons::Environment::GetVariableValue("KIV_PATH_SMTEST_DIR", value));
    EXPECT_EQ("/new", value);
    EXPECT_FALSE(internalService->SetEnvironmentVariable("KIV_PATH_SMTEST_UNKNOWN", Rsc::Services::RscVariant<512>("x")));
    ::unsetenv("KIV_PATH_SMTEST_DIR");

    // Shut-down only asks; the queries still answer from the live tables.
    internalService->Shutdown();
    EXPECT_TRUE(this->host->IsShutdownRequested());
    EXPECT_FALSE(this->host->IsRestartRequested());
    EXPECT_EQ(2u, publicService->GetComponentInfos().size());

    manager.Dispose();
    EXPECT_TRUE(publicService->GetComponentInfos().empty());
    EXPECT_TRUE(internalService->GetApplicationNames().empty());
    // A second disposal calls no component.
    const std::size_t recorded = Acf::Tests::ReadLines(tempDir / "Sup.record").size();
    manager.Dispose();
    EXPECT_EQ(recorded, Acf::Tests::ReadLines(tempDir / "Sup.record").size());
}

TEST_F(SystemManagerTest, AFailingConfigStepEndsInStopWithTheErrorAndStartsNothing)
{
    this->WriteConfig(this->Component("First", "startOrder=\"1\"")
        + this->Component("Vital", "startOrder=\"2\" isRequired=\"true\"") + this->Component("Last", "startOrder=\"3\""));
    std::ofstream(tempDir / "Vital.fail") << "SetupConfig";
    SystemManager& manager = this->StartFramework();
    manager.SetupSystem();
    EXPECT_EQ((Lines{"Startup", "None false false", "Ready false false", "Ready true false", "Stop true false"}),
        this->Received(5));
    for (const char* component : {"First", "Vital", "Last"})
    {
        const Lines record = Acf::Tests::ReadLines(tempDir / (std::string(component) + ".record"));
        EXPECT_EQ(record.end(), std::find(record.begin(), record.end(), "Start")) << component;
    }
}

TEST_F(SystemManagerTest, RestartAnnouncesItselfAndAsksForAShutdownWithRestart)
{
    this->WriteConfig(this->Component("Sup"));
    SystemManager& manager = this->StartFramework();
    manager.SetupSystem();
    (void)this->Received(5);
    Services::Internal::SystemManagerServiceImpl service;
    service.Restart();
    EXPECT_TRUE(this->host->IsShutdownRequested());
    EXPECT_TRUE(this->host->IsRestartRequested());
    EXPECT_EQ("Security Restarting Tolvane system!", this->Received(6).back());
    auto& notifications = Nm::NotificationManager::GetInstance();
    const auto restarting = notifications.GetNotificationRegistration(
        notifications.GetNotificationNameId("Security.Kiv.System.Acf.SystemRestarting"));
    EXPECT_EQ("ACF", restarting.GetSenderName());
    EXPECT_EQ(Nm::Severity::Info, restarting.GetSeverity());
    const auto state = notifications.GetNotificationRegistration(
        notifications.GetNotificationNameId("Kiv.System.Acf.SystemManager.StateChanged"));
    EXPECT_EQ("System Manager", state.GetSenderName());
    EXPECT_EQ(Nm::Severity::Info, state.GetSeverity());
}

// The internal service shuts down, restarts and changes variables without
// authorisation: over a channel open to remote clients it is refused; the
// public one is not.
TEST_F(SystemManagerTest, TheInternalServiceIsRefusedOverChannelsOpenToRemoteClients)
{
    this->WriteConfig(this->Component("Sup"));
    this->StartFramework();
    const CommonRemoting::ChannelInfo remoteTcp(CommonRemoting::ChannelKind::Tcp, "tcp://0.0.0.0:41100", false, false, 0);
    Services::Internal::SystemManagerServiceImpl internalService;
    Services::SystemManagerServiceImpl publicService;
    const std::string refused = "Not authorized to execute: Rsc service invocation of "
                                "'Kiv.System.Acf.Services.Internal.ISystemManagerService/";
    {
        Rsc::Tests::ServedRequest request(remoteTcp, Services::Internal::SystemManagerServiceImpl::serviceName);
        EXPECT_EQ(refused + "Shutdown': the service is internal to the system's own processes",
            Commons::Tests::MessageOf<Commons::NotAuthorizedException>([&] { internalService.Shutdown(); }));
        EXPECT_EQ(refused + "Restart': the service is internal to the system's own processes",
            Commons::Tests::MessageOf<Commons::NotAuthorizedException>([&] { internalService.Restart(); }));
        EXPECT_EQ(refused + "GetApplicationNames': the service is internal to the system's own processes",
            Commons::Tests::MessageOf<Commons::NotAuthorizedException>(
                [&] { (void)internalService.GetApplicationNames(); }));
    }
    EXPECT_FALSE(this->host->IsShutdownRequested());
    {
        Rsc::Tests::ServedRequest request(remoteTcp, Services::SystemManagerServiceImpl::serviceName);
        EXPECT_TRUE(publicService.GetComponentInfos().empty());
    }
}

// Regression: a service call looked the system manager up and used it while
// the application destroyed it. Calls now hold it; its disposal waits for
// them, and a call after it finds none.
TEST_F(SystemManagerTest, ServiceCallsDuringTheDisposalFindTheManagerWholeOrNone)
{
    this->WriteConfig(this->Component("Sup") + this->Component("Other"));
    SystemManager& manager = this->StartFramework();
    manager.SetupSystem();
    std::atomic<bool> stop{false};
    std::atomic<int> answered{0};
    std::atomic<int> refused{0};
    std::thread caller([&] {
        Services::SystemManagerServiceImpl service;
        while (!stop.load())
        {
            try
            {
                (void)service.GetComponentInfos();
                ++answered;
            }
            catch (const Kiv::Exception&)
            {
                ++refused;
            }
        }
    });
    while (answered.load() < 100)
    {
        std::this_thread::yield();
    }
    manager.Dispose();
    SystemManager::DisposeInstance();
    while (refused.load() < 100)
    {
        std::this_thread::yield();
    }
    stop.store(true);
    caller.join();
    EXPECT_EQ("Singleton instance of type 'Kiv::System::Acf::Internal::Sm::SystemManager' was not created yet!",
        Acf::Tests::MessageOf([] { (void)Services::SystemManagerServiceImpl().GetComponentInfos(); }));
}

TEST_F(SystemManagerTest, TheProjectLinkIsMadeOnlyWhereNothingIsThere)
{
    this->WriteConfig(this->Component("Sup"));
    SystemManager& manager = this->StartFramework();
    namespace fs = std::filesystem;
    const fs::path projects = tempDir / "Projects";
    fs::create_directories(projects / "Tolva");
    const fs::path current = projects / "Current";
    Commons::Environment::Data::GetInstance().AddDefaultVariable(
        "KIV_PATH_PROJECT_TOLVA_DIR", String((projects / "Tolva").string()));
    Commons::Environment::Data::GetInstance().AddDefaultVariable(
        "KIV_PATH_PROJECT_CURRENT_DIR", String(current.string()));

    manager.CreateProjectSymlink();
    ASSERT_TRUE(fs::is_symlink(current));
    EXPECT_EQ(fs::path("Tolva"), fs::read_symlink(current));

    // A dangling link stays as it is.
    fs::remove(current);
    fs::create_directory_symlink("Gone", current);
    manager.CreateProjectSymlink();
    EXPECT_EQ(fs::path("Gone"), fs::read_symlink(current));
    ::unsetenv("KIV_PATH_PROJECT_TOLVA_DIR");
    ::unsetenv("KIV_PATH_PROJECT_CURRENT_DIR");
}

} // namespace
} // namespace Kiv::System::Acf::Internal::Sm::Tests
