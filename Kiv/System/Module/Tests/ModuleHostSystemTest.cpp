// The module host inside a foreign host program (ModuleTestHost, written in
// C). This test process is the main process of a small system of its own: it
// hosts the broker and the notification broker of its own addresses, finds
// the module process's process-manager service by the process's name, drives
// a component in it and shuts it down.
#include "CommonRemoting/Tests/SocketTestSupport.hpp"
#include "Kiv/AppDomain.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Acf/Services/Internal/IProcessManagerService.hpp"
#include "Kiv/System/Acf/Services/Internal/ProcessManagerServiceProxyFactory.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/Environment.hpp"
#include "Kiv/System/Commons/Tests/TestProgramProcess.hpp"
#include "Kiv/System/Nm/Internal/NotificationManagerSetup.hpp"
#include "Kiv/System/Rsc/RscManager.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace Kiv::System::Module::Tests
{
namespace
{

using Acf::Services::Internal::IProcessManagerService;
using Acf::Services::Internal::ProcessManagerServiceProxyFactory;
using Commons::Tests::TestProgramProcess;
using Rsc::Services::RscString;

// The names of the threads of a process.
std::vector<std::string> ThreadNames(pid_t pid)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error))
    {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        names.push_back(name);
    }
    return names;
}

class ModuleHostSystemTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-module-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        this->folder = pattern;
        this->name = "kiv-module-" + std::to_string(::getpid());
        std::ofstream(this->folder / "Rsc.settings")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RscSettingsDocument schemaVersion=\"1.0\"><RscSettings>"
               "<IpcBrokerSettings ipcAddress=\""
            << this->name << "-broker\" tcpPort=\"" << CommonRemoting::Tests::FreeLoopbackPort()
            << "\"/></RscSettings></RscSettingsDocument>\n";
        std::ofstream(this->folder / "Default.acf.settings")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AcfSettingsDocument schemaVersion=\"1.0\">"
               "<LogSettings logLevel=\"Info\" logDir=\"logs\"/><RscSettings path=\"Rsc.settings\"/>"
               "</AcfSettingsDocument>\n";
        // See the host's system tests: the tracing library stays mapped in the
        // module process, and the sanitizer runtime need not come first.
        ::setenv("LD_PRELOAD", "liblttng-ust-common.so.1", 1);
        const char* asanOptions = ::getenv("ASAN_OPTIONS");
        const std::string options = asanOptions != nullptr ? asanOptions : "";
        ::setenv("ASAN_OPTIONS", (options + (options.empty() ? "" : ":") + "verify_asan_link_order=0").c_str(), 1);

        Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
        Commons::Environment::Setup();
        Commons::Diagnostics::Logging::LogManager::Create(
            Commons::Diagnostics::Logging::LogLevel::Warning, nullptr, false, nullptr);
        Rsc::RscManager::CreateInstance(
            String(this->name + "-main"), 0, String((this->folder / "Rsc.settings").string()), true);
        Nm::Internal::NotificationManagerSetup::SetupWithNotificationBroker(String());
        Nm::Internal::NotificationManagerSetup::StartDispatching();
    }

    void TearDown() override
    {
        Nm::Internal::NotificationManagerSetup::Dispose();
        Rsc::RscManager::DisposeInstance();
        Commons::Diagnostics::Logging::LogManager::Dispose();
        Commons::Environment::Dispose();
        Kiv::Singleton<Kiv::AppDomain>::DisposeInstance();
        ::unsetenv("LD_PRELOAD");
        std::error_code ignored;
        std::filesystem::remove_all(this->folder, ignored);
    }

    std::unique_ptr<TestProgramProcess> StartModuleHost(const std::string& settings)
    {
        return std::make_unique<TestProgramProcess>(KIV_MODULE_TEST_HOST,
            std::vector<std::string>{KIV_MODULE_LIBRARY, GetParam(), this->name + "-module", settings},
            (this->folder / "stderr.txt").string());
    }

    std::filesystem::path folder;
    std::string name;
};

TEST_P(ModuleHostSystemTest, TheFrameworkServesTheSystemAndEndsTheProgramWithZeroAtShutdown)
{
    auto module = this->StartModuleHost((this->folder / "Default.acf.settings").string());
    ASSERT_TRUE(module->WaitForReady()) << module->GetOutput() << module->GetErrors();
    const std::vector<std::string> threads = ThreadNames(module->GetPid());
    // The kernel keeps 15 characters of a thread name.
    EXPECT_NE(threads.end(), std::find(threads.begin(), threads.end(), "ModuleApplicati"));

    // The process takes part in the system under its name: its process
    // manager loads a library and drives a component.
    std::shared_ptr<IProcessManagerService> service;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!Rsc::ServiceManager::TryGetService<IProcessManagerService, ProcessManagerServiceProxyFactory>(
               (this->name + "-module").c_str(), service)
        && std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(nullptr, service);
    EXPECT_TRUE(service->LoadLibrary("Demo", KIV_ACF_DEMO_LIBRARY));
    const auto properties =
        service->CreateComponent("Kiv::System::Acf::Tests::Demo::DemoComponent", "Probe", "Demo");
    EXPECT_TRUE(properties.IsControllerComponent);
    service->InitializeComponent("Probe");
    service->DisposeComponent("Probe");
    service->DestroyComponent("Probe");

    service->ShutdownProcess();
    service.reset();
    EXPECT_EQ("exit 0", module->WaitForExit());
}

// Regression: a failed set-up threw a C++ exception through the C entry into
// the host program. The entry now logs, cleans up and returns null.
TEST_P(ModuleHostSystemTest, AFailedSetupReturnsNullToTheHostProgram)
{
    auto module = this->StartModuleHost((this->folder / "Missing.acf.settings").string());
    EXPECT_EQ("exit 3", module->WaitForExit());
    EXPECT_NE(std::string::npos, module->GetOutput().find("Exception occurs: ")) << module->GetOutput();
    EXPECT_NE(std::string::npos, module->GetOutput().find("failed\n"));
}

INSTANTIATE_TEST_SUITE_P(BothEntries, ModuleHostSystemTest,
    ::testing::Values("KivSystemModuleMain", "KivSystemModuleMain2"));

} // namespace
} // namespace Kiv::System::Module::Tests
