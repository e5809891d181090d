// The test area component "TestModules1" in the real host program: this test
// process joins the host's system as a child process with an RSC manager of
// its own, drives the area through the host's process-manager service and
// calls the area's service across the process boundary.
#include "Kiv/Hardware/Commons/Tests/TestModules1/Services/ITestModuleAService.hpp"
#include "Kiv/Hardware/Commons/Tests/TestModules1/Services/TestModuleAServiceProxyFactory.hpp"
#include "Kiv/System/Acf/Services/Internal/IProcessManagerService.hpp"
#include "Kiv/System/Acf/Services/Internal/ProcessManagerServiceProxyFactory.hpp"
#include "Kiv/System/Application/Tests/HostTestSupport.hpp"
#include "Kiv/System/Rsc/RscManager.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Hardware::Commons::Tests
{
namespace
{

using Commons::Tests::TestModules1::Services::ITestModuleAService;
using Commons::Tests::TestModules1::Services::TestModuleAServiceProxyFactory;
using System::Acf::Services::Internal::IProcessManagerService;
using System::Acf::Services::Internal::ProcessManagerServiceProxyFactory;
using System::Application::Tests::FindEntry;
using System::Application::Tests::LogEntry;
using System::Application::Tests::ReadLog;
using System::Rsc::RscManager;
using System::Rsc::ServiceManager;

constexpr const char* componentType = "Kiv::Hardware::Commons::Tests::TestModules1::TestModules1Component";
constexpr const char* componentName = "TestModules1";
const std::string singletonMessage = "Singleton instance of type "
                                     "'Kiv::Hardware::Commons::Tests::TestModules1::Internal::TestModules1ComponentManager' "
                                     "was not created yet!";

// The message of what the call raised; empty when it raised nothing.
std::string Raised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const Kiv::Exception& e)
    {
        return e.GetMessage().GetStdString();
    }
    return std::string();
}

class TestModules1HostSystemTest : public System::Application::Tests::HostSystemTestBase
{
protected:
    void SetUp() override
    {
        HostSystemTestBase::SetUp();
        this->host = this->Start(this->Arguments());
        ASSERT_TRUE(this->WaitForSetup(*this->host)) << this->host->GetErrors();
        const std::string failure = Raised([&] {
            RscManager::CreateInstance(
                String(this->name + "-test"), 0, String((this->folder / "Rsc.settings").string()), false);
            this->processManager =
                ServiceManager::GetService<IProcessManagerService, ProcessManagerServiceProxyFactory>(this->name.c_str());
            this->processManager->LoadLibrary("TestModules1.Library", KIV_HARDWARE_TEST_AREA_LIBRARY);
            this->processManager->CreateComponent(componentType, componentName, "TestModules1.Library");
        });
        ASSERT_EQ("", failure);
    }

    void TearDown() override
    {
        this->processManager.reset();
        if (RscManager::IsCreated())
        {
            RscManager::DisposeInstance();
        }
        if (this->host != nullptr)
        {
            EXPECT_EQ("exit 0", this->host->Terminate()) << this->host->GetErrors();
            for (const LogEntry& entry : ReadLog(this->LogPath()))
            {
                EXPECT_NE("FATAL", entry.level) << entry.message;
            }
        }
        HostSystemTestBase::TearDown();
    }

    void SetUpArea(const std::string& enabled)
    {
        const auto path = this->folder / "TestModules1.settings";
        std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<HardwareComponentSettingsDocument "
                               "schemaVersion=\"1.0\"><Target deviceName=\"Simulation\" platformName=\"Linux\"/>"
                               "<ModuleSettings name=\"Kiv.Hardware.Modules.TestModules1.ITestModuleA\">"
                               "<ModuleSetting key=\"enabled\" value=\""
                            << enabled << "\"/></ModuleSettings></HardwareComponentSettingsDocument>\n";
        this->processManager->InitializeComponent(componentName);
        this->processManager->LoadComponentSettings(componentName, path.string().c_str());
        this->processManager->SetupComponentSettings(componentName);
        this->processManager->PublishComponentServices(componentName);
    }

    static std::shared_ptr<ITestModuleAService> AreaService()
    {
        std::shared_ptr<ITestModuleAService> service;
        if (!ServiceManager::TryGetService<ITestModuleAService, TestModuleAServiceProxyFactory>("Kiv", service))
        {
            return nullptr;
        }
        return service;
    }

    std::unique_ptr<System::Commons::Tests::TestProgramProcess> host;
    std::shared_ptr<IProcessManagerService> processManager;
};

TEST_F(TestModules1HostSystemTest, TheServiceOfAnEnabledModuleIsPublishedAndSurvivesCallsDuringDispose)
{
    this->SetUpArea("true");
    const auto log = ReadLog(this->LogPath());
    EXPECT_GE(FindEntry(log, "HardwareServicePublisher",
                  "Service 'Kiv.Hardware.Commons.Tests.TestModules1.Services.ITestModuleAService' published"),
        0);
    std::vector<std::shared_ptr<ITestModuleAService>> services;
    for (int thread = 0; thread < 8; ++thread)
    {
        services.push_back(AreaService());
        ASSERT_NE(nullptr, services.back());
    }
    EXPECT_EQ(42, services[0]->GetValue());
    EXPECT_EQ(42, services[0]->Increment(41));

    std::atomic<int> running{0};
    std::vector<std::future<std::string>> callers;
    for (int thread = 0; thread < 8; ++thread)
    {
        callers.push_back(std::async(std::launch::async, [&, thread] {
            bool counted = false;
            for (;;)
            {
                int value = 0;
                const std::string failure = Raised([&] { value = services[thread]->GetValue(); });
                if (!failure.empty())
                {
                    return failure;
                }
                if (value != 42)
                {
                    return std::string("wrong answer");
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
    this->processManager->DisposeComponent(componentName);
    for (auto& caller : callers)
    {
        EXPECT_NE(std::string::npos, caller.get().find(singletonMessage));
    }
    EXPECT_NE(std::string::npos, Raised([&] { services[0]->Increment(1); }).find(singletonMessage));
    EXPECT_NE(std::string::npos, Raised([&] { this->processManager->DisposeComponent(componentName); }).find(singletonMessage));
    this->processManager->DestroyComponent(componentName);
}

TEST_F(TestModules1HostSystemTest, NoServiceForAModuleThatIsNotEnabled)
{
    this->SetUpArea("false");
    EXPECT_EQ(nullptr, AreaService());
    EXPECT_GE(FindEntry(ReadLog(this->LogPath()), "HardwareServicePublisher",
                  "Service 'Kiv.Hardware.Commons.Tests.TestModules1.Services.ITestModuleAService' not published: its "
                  "module is not enabled"),
        0);
    this->processManager->DisposeComponent(componentName);
}

TEST_F(TestModules1HostSystemTest, LoadSettingsBeforeInitializeGetsTheSingletonMessage)
{
    EXPECT_NE(std::string::npos,
        Raised([&] { this->processManager->LoadComponentSettings(componentName, "x.settings"); }).find(singletonMessage));
}

} // namespace
} // namespace Kiv::Hardware::Commons::Tests
