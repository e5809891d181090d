// The identification data component driven by the framework's process
// manager, as the host drives it, with a real remote-call manager, the
// test-only "TestBoard" module library and the real Linux settings-data
// module; user management's default-password service is published as user
// management publishes it.
#include "CommonRemoting/Tests/LoopbackPort.hpp"
#include "Kiv/Hardware/Commons/HardwareManagerInstance.hpp"
#include "Kiv/Hardware/IdentificationData/Internal/IdentificationDataComponentManager.hpp"
#include "Kiv/Hardware/IdentificationData/Services/Internal/IIdentificationDataService.hpp"
#include "Kiv/Hardware/IdentificationData/Services/Internal/ISettingsDataService.hpp"
#include "Kiv/Hardware/IdentificationData/Services/Internal/ITrustedDataService.hpp"
#include "Kiv/Hardware/IdentificationData/Services/Internal/IdentificationDataServiceProxyFactory.hpp"
#include "Kiv/Hardware/IdentificationData/Services/Internal/SettingsDataServiceProxyFactory.hpp"
#include "Kiv/Hardware/IdentificationData/Services/Internal/TrustedDataServiceProxyFactory.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Tests/RecordBuilder.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Tests/SwTpm.hpp"
#include "Kiv/System/Acf/IApplication.hpp"
#include "Kiv/System/Acf/Internal/ApplicationShutdownState.hpp"
#include "Kiv/System/Acf/Internal/Pm/ProcessManager.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"
#include "Kiv/System/Rsc/RscManager.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"
#include "Kiv/System/Um/Internal/PasswordChecker.hpp"
#include "Kiv/System/Um/Internal/UmHelperFunctions.hpp"
#include "Kiv/System/Um/Services/Internal/DefaultPasswordServiceFactory.hpp"
#include "Kiv/System/Um/Services/Internal/DefaultPasswordServiceImpl.hpp"

#include <gtest/gtest.h>
#include <log4cplus/logger.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace Kiv::Hardware::IdentificationData::Tests
{
namespace
{

using Commons::Modules::AccessErrorCode;
using Services::Internal::IdentificationDataServiceProxyFactory;
using Services::Internal::IIdentificationDataService;
using Services::Internal::ISettingsDataService;
using Services::Internal::ITrustedDataService;
using Services::Internal::SettingsDataServiceProxyFactory;
using Services::Internal::TrustedDataServiceProxyFactory;
using System::Acf::Internal::Pm::ProcessManager;
using System::Commons::Diagnostics::Logging::Tests::RecordingAppender;
using System::Commons::Tests::MessageOf;
using System::Rsc::ServiceManager;
using System::Um::Internal::PasswordChecker;
using System::Um::Internal::UmHelperFunctions;
using System::Um::Services::Internal::DefaultPasswordServiceImpl;

constexpr const char* componentType = "Kiv::Hardware::IdentificationData::IdentificationDataComponent";
constexpr const char* componentName = "IdentificationData";
constexpr const char* identificationModule = "Kiv.Hardware.IdentificationData.Modules.IIdentificationDataModule";
constexpr const char* trustedModule = "Kiv.Hardware.IdentificationData.Modules.ITrustedDataModule";
constexpr const char* settingsModule = "Kiv.Hardware.IdentificationData.Modules.ISettingsDataModule";

using Values = std::map<std::string, std::string>;

class TestApplication : public System::Acf::IApplication
{
public:
    String GetName() const override { return "MainProcess"; }
};

class IdentificationDataAreaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-ident-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        this->folder = pattern;
        this->recorder = log4cplus::helpers::SharedObjectPtr<RecordingAppender>(new RecordingAppender());
        log4cplus::Logger::getRoot().addAppender(log4cplus::SharedAppenderPtr(this->recorder.get()));
        DefaultPasswordServiceImpl::Reset();
        PasswordChecker::SetDefaultPassword("user-management-own-default");

        const std::string name = "kiv-ident-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        std::ofstream(this->folder / "Rsc.settings")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RscSettingsDocument schemaVersion=\"1.0\"><RscSettings>"
               "<IpcBrokerSettings ipcAddress=\""
            << name << "-broker\" tcpPort=\"" << CommonRemoting::Tests::TryFreeLoopbackPort()
            << "\"/></RscSettings></RscSettingsDocument>\n";
        System::Rsc::RscManager::CreateInstance(String(name), 0, String((this->folder / "Rsc.settings").string()), true);
        this->manager = std::make_unique<ProcessManager>(this->application, this->shutdownState);
        ASSERT_TRUE(this->manager->LoadLibrary("IdentificationData.Library", KIV_IDENTIFICATION_DATA_LIBRARY));
        this->manager->CreateComponent(componentType, componentName, "IdentificationData.Library");
    }

    void TearDown() override
    {
        this->manager->Dispose();
        this->manager.reset();
        System::Rsc::RscManager::DisposeInstance();
        log4cplus::Logger::getRoot().removeAppender(log4cplus::SharedAppenderPtr(this->recorder.get()));
        std::error_code ignored;
        std::filesystem::remove_all(this->folder, ignored);
    }

    static void PublishUserManagement()
    {
        ServiceManager::PublishService("Kiv", DefaultPasswordServiceImpl::serviceName,
            System::Um::Services::Internal::DefaultPasswordServiceFactory::GetInstance());
    }

    static std::string Entries(const Values& values)
    {
        std::string text;
        for (const auto& [key, value] : values)
        {
            text += "<ModuleSetting key=\"" + key + "\" value=\"" + value + "\"/>";
        }
        return text;
    }

    // The settings document of the area; extra is added inside the root.
    std::string WriteSettings(const Values& identity, const Values& trusted, const std::string& extra = "",
        const std::string& deviceName = "TestBoard") const
    {
        const auto path = this->folder / "IdentificationData.settings";
        std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            << "<HardwareComponentSettingsDocument schemaVersion=\"1.0\">\n"
                            << "<Target deviceName=\"" << deviceName << "\" platformName=\"Linux\"/>\n"
                            << "<ModuleSettings name=\"" << identificationModule << "\">" << Entries(identity)
                            << "</ModuleSettings>\n"
                            << "<ModuleSettings name=\"" << trustedModule << "\">" << Entries(trusted)
                            << "</ModuleSettings>\n"
                            << "<ModuleSettings name=\"" << settingsModule << "\"><ModuleSetting key=\"ConfigFilePath\" value=\""
                            << (this->folder / "DiUser.config").string() << "\"/></ModuleSettings>\n"
                            << extra << "\n</HardwareComponentSettingsDocument>\n";
        return path.string();
    }

    // Initialize to SetupSettings; PublishServices after a set-up that passed.
    void SetUpArea(const Values& identity, const Values& trusted, const std::string& extra = "",
        const std::string& deviceName = "TestBoard")
    {
        const std::string settings = this->WriteSettings(identity, trusted, extra, deviceName);
        this->manager->InitializeComponent(componentName);
        this->manager->SubscribeComponentServices(componentName);
        this->manager->LoadComponentSettings(componentName, String(settings));
        this->manager->SetupComponentSettings(componentName);
        this->manager->PublishComponentServices(componentName);
    }

    bool Logged(const std::string& text) const
    {
        for (const std::string& message : this->recorder->GetMessages())
        {
            if (message.find(text) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }

    static Values Identity()
    {
        return {{"vendor", "ACME Test Vendor"}, {"articleName", "TEST-CONTROLLER 1000"}, {"articleNumber", "1234567"},
            {"serial", "SN123456"}, {"hardwareVersion", "0003"}, {"cloudUuid", "0f8fad5b-d9cb-469f-a165-70867728950e"},
            {"uniqueId", std::string(64, 'a')}};
    }

    static inline int counter = 0;
    std::filesystem::path folder;
    log4cplus::helpers::SharedObjectPtr<RecordingAppender> recorder;
    TestApplication application;
    System::Acf::Internal::ApplicationShutdownState shutdownState;
    std::unique_ptr<ProcessManager> manager;
};

TEST_F(IdentificationDataAreaTest, IdentityIsLoggedServedAndThePasswordHandedToUserManagement)
{
    PublishUserManagement();
    this->SetUpArea(Identity(), {{"password", "Pw1234ab"}});
    EXPECT_TRUE(this->Logged("ACME Test Vendor, TEST-CONTROLLER 1000 (1234567), HW 0003, serial=SN123456"));
    EXPECT_TRUE(UmHelperFunctions::CheckPasswordHash(PasswordChecker::GetDefaultPasswordHash(), "Pw1234ab"));
    EXPECT_FALSE(this->Logged("Pw1234ab"));

    auto identity = ServiceManager::GetService<IIdentificationDataService, IdentificationDataServiceProxyFactory>("Kiv");
    EXPECT_EQ("ACME Test Vendor", identity->GetVendorName());
    EXPECT_EQ("TEST-CONTROLLER 1000", identity->GetArticleName());
    EXPECT_EQ("1234567", identity->GetArticleNumber());
    EXPECT_EQ("SN123456", identity->GetSerialNumber());
    EXPECT_EQ("0003", identity->GetHardwareVersion());
    EXPECT_EQ("0f8fad5b-d9cb-469f-a165-70867728950e", identity->GetCloudUuid());
    EXPECT_EQ(std::string(64, 'a'), identity->GetUniqueHardwareId().ToString().GetStdString());

    auto trusted = ServiceManager::GetService<ITrustedDataService, TrustedDataServiceProxyFactory>("Kiv");
    EXPECT_EQ("Pw1234ab", trusted->GetDefaultPassword());

    auto settings = ServiceManager::GetService<ISettingsDataService, SettingsDataServiceProxyFactory>("Kiv");
    EXPECT_EQ(AccessErrorCode::None, settings->SetLocation("Hall 3"));
    EXPECT_EQ(AccessErrorCode::OutOfRange, settings->SetFunction(String(std::string(33, 'f'))));
    EXPECT_EQ(AccessErrorCode::InvalidFormat, settings->SetFunction("a\tb"));
    EXPECT_EQ("Hall 3", settings->GetLocaton());
    EXPECT_EQ("", settings->GetFunction());
    this->manager->DisposeComponent(componentName);
}

TEST_F(IdentificationDataAreaTest, TextsLongerThanTheirResultFailWithoutBeingCut)
{
    PublishUserManagement();
    Values values = Identity();
    values["hardwareVersion"] = std::string(31, 'v');
    values["vendor"] = std::string(64, 'n');
    this->SetUpArea(values, {{"password", std::string(32, 'p')}});
    // A password of 32 to 127 characters is handed over all the same.
    EXPECT_TRUE(UmHelperFunctions::CheckPasswordHash(PasswordChecker::GetDefaultPasswordHash(), std::string(32, 'p')));

    auto identity = ServiceManager::GetService<IIdentificationDataService, IdentificationDataServiceProxyFactory>("Kiv");
    EXPECT_EQ(std::string(31, 'v'), identity->GetHardwareVersion().ToString().GetStdString());
    EXPECT_NE(std::string::npos, MessageOf([&] { identity->GetVendorName(); }).find("Input string is too long"));
    auto trusted = ServiceManager::GetService<ITrustedDataService, TrustedDataServiceProxyFactory>("Kiv");
    const std::string message = MessageOf([&] { trusted->GetDefaultPassword(); });
    EXPECT_NE(std::string::npos, message.find("Input string is too long"));
    EXPECT_EQ(std::string::npos, message.find(std::string(32, 'p'))) << message;
    this->manager->DisposeComponent(componentName);
}

TEST_F(IdentificationDataAreaTest, HardwareVersionOf32CharactersFails)
{
    PublishUserManagement();
    Values values = Identity();
    values["hardwareVersion"] = std::string(32, 'v');
    this->SetUpArea(values, {{"password", "Pw1234ab"}});
    auto identity = ServiceManager::GetService<IIdentificationDataService, IdentificationDataServiceProxyFactory>("Kiv");
    EXPECT_NE(std::string::npos, MessageOf([&] { identity->GetHardwareVersion(); }).find("Input string is too long"));
    this->manager->DisposeComponent(componentName);
}

// Pins the fault that an unprovisioned record's empty password was handed to
// user management as the administrator's password.
TEST_F(IdentificationDataAreaTest, EmptyPasswordIsReportedAndNotHandedOver)
{
    PublishUserManagement();
    const String before = PasswordChecker::GetDefaultPasswordHash();
    this->SetUpArea(Identity(), {{"password", ""}});
    EXPECT_TRUE(this->Logged("will set an empty passwordString, this may not be intended"));
    EXPECT_EQ(before, PasswordChecker::GetDefaultPasswordHash());
    this->manager->DisposeComponent(componentName);
}

TEST_F(IdentificationDataAreaTest, PasswordOf128CharactersFailsSetupWithoutShowingIt)
{
    PublishUserManagement();
    const String before = PasswordChecker::GetDefaultPasswordHash();
    const std::string password(128, 'q');
    const std::string settings = this->WriteSettings(Identity(), {{"password", password}});
    this->manager->InitializeComponent(componentName);
    this->manager->SubscribeComponentServices(componentName);
    this->manager->LoadComponentSettings(componentName, String(settings));
    const std::string message = MessageOf([&] { this->manager->SetupComponentSettings(componentName); });
    EXPECT_NE(std::string::npos, message.find("Input string is too long")) << message;
    EXPECT_EQ(std::string::npos, message.find(password));
    EXPECT_EQ(before, PasswordChecker::GetDefaultPasswordHash());
    EXPECT_FALSE(this->Logged(password));
    this->manager->DisposeComponent(componentName);
}

TEST_F(IdentificationDataAreaTest, DisabledModulesAreNeitherLoggedNorServedNorHandedOver)
{
    PublishUserManagement();
    const String before = PasswordChecker::GetDefaultPasswordHash();
    Values values = Identity();
    values["enabled"] = "false";
    this->SetUpArea(values, {{"password", "Pw1234ab"}, {"enabled", "false"}});
    EXPECT_FALSE(this->Logged("ACME Test Vendor"));
    EXPECT_EQ(before, PasswordChecker::GetDefaultPasswordHash());
    std::shared_ptr<IIdentificationDataService> identity;
    EXPECT_FALSE((ServiceManager::TryGetService<IIdentificationDataService, IdentificationDataServiceProxyFactory>(
        "Kiv", identity)));
    std::shared_ptr<ITrustedDataService> trusted;
    EXPECT_FALSE(
        (ServiceManager::TryGetService<ITrustedDataService, TrustedDataServiceProxyFactory>("Kiv", trusted)));
    this->manager->DisposeComponent(componentName);
}

TEST_F(IdentificationDataAreaTest, HardwareVersionDependentSettingsFailBeforeAnyModule)
{
    PublishUserManagement();
    const std::string extra = "<ModuleSettings name=\"" + std::string(identificationModule)
        + "\" minimalHardwareVersion=\"0002\"><ModuleSetting key=\"vendor\" value=\"Other\"/></ModuleSettings>";
    const std::string settings = this->WriteSettings(Identity(), {{"password", "Pw1234ab"}}, extra);
    this->manager->InitializeComponent(componentName);
    this->manager->SubscribeComponentServices(componentName);
    this->manager->LoadComponentSettings(componentName, String(settings));
    EXPECT_NE(std::string::npos, MessageOf([&] { this->manager->SetupComponentSettings(componentName); })
                                     .find("This component (IdentificationData) must not have hardware version dependent settings!"));
    EXPECT_FALSE(this->Logged("ACME Test Vendor"));
    this->manager->DisposeComponent(componentName);
}

TEST_F(IdentificationDataAreaTest, WithoutUserManagementSubscribeServicesFails)
{
    this->manager->InitializeComponent(componentName);
    EXPECT_EQ("Could not retrieve service "
              "'Kiv::System::Um::Services::Internal::IDefaultPasswordService' from service provider 'Kiv'.",
        MessageOf([&] { this->manager->SubscribeComponentServices(componentName); }));
    this->manager->DisposeComponent(componentName);
}

TEST_F(IdentificationDataAreaTest, ServicesWithoutTheManagerGetTheSingletonMessage)
{
    PublishUserManagement();
    this->SetUpArea(Identity(), {{"password", "Pw1234ab"}});
    auto identity = ServiceManager::GetService<IIdentificationDataService, IdentificationDataServiceProxyFactory>("Kiv");
    this->manager->DisposeComponent(componentName);
    EXPECT_EQ("Singleton instance of type "
              "'Kiv::Hardware::IdentificationData::Internal::IdentificationDataComponentManager' was not created yet!",
        MessageOf([&] { identity->GetVendorName(); }));
}

// The area on a TPM 2.0 board: the Tpm2 module library against swtpm,
// provisioned as the boards are, named by the modules' "tcti" setting.
class IdentificationDataAreaSystemTest : public IdentificationDataAreaTest
{
};

TEST_F(IdentificationDataAreaSystemTest, Tpm2BoardLogsIdentityServesItAndHandsOverThePassword)
{
    using Hardware::Modules::IdentificationData::Tpm2::Tests::SampleRecord;
    using Hardware::Modules::IdentificationData::Tpm2::Tests::SwTpm;
    const SwTpm tpm(this->folder / "tpm");
    ASSERT_TRUE(tpm.ProvisionRecord(this->folder, SampleRecord()));
    ASSERT_TRUE(tpm.ProvisionKey(this->folder));
    PublishUserManagement();
    this->SetUpArea({{"tcti", tpm.Tcti()}}, {{"tcti", tpm.Tcti()}}, "", "Tpm2");
    EXPECT_TRUE(this->Logged("ACME Test Vendor, TEST-CONTROLLER 1000 (1234567), HW 0003, serial=SN123456"));
    EXPECT_TRUE(UmHelperFunctions::CheckPasswordHash(PasswordChecker::GetDefaultPasswordHash(), "Pw1234ab"));
    EXPECT_FALSE(this->Logged("Pw1234ab"));
    auto identity = ServiceManager::GetService<IIdentificationDataService, IdentificationDataServiceProxyFactory>("Kiv");
    EXPECT_EQ("0003", identity->GetHardwareVersion());
    const std::string id = identity->GetUniqueHardwareId().ToString().GetStdString();
    EXPECT_EQ(64u, id.size());
    EXPECT_EQ(std::string::npos, id.find_first_not_of("0123456789abcdef"));
    this->manager->DisposeComponent(componentName);
}

} // namespace
} // namespace Kiv::Hardware::IdentificationData::Tests
