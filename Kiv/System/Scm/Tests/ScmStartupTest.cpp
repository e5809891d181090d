#include "CommonRemoting/Tests/LoopbackPort.hpp"
#include "Kiv/AppDomain.hpp"
#include "Kiv/System/Acf/Internal/Settings/AcfSettings.hpp"
#include "Kiv/System/Acf/Internal/Settings/AcfSettingsLoader.hpp"
#include "Kiv/System/Acf/Internal/Settings/EnvironmentVariables.hpp"
#include "Kiv/System/Acf/Internal/Sm/Config/AcfConfiguration.hpp"
#include "Kiv/System/Acf/Internal/Sm/Config/AcfConfigurationLoader.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/Environment.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"
#include "Kiv/System/Nm/Internal/NotificationManagerSetup.hpp"
#include "Kiv/System/Nm/NotificationSubscriber.hpp"
#include "Kiv/System/NmPayload/Security/SecurityNotificationPayload.hpp"
#include "Kiv/System/Rsc/RscManager.hpp"
#include "Kiv/System/Scm/Internal/SystemConfigurationManager.hpp"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Kiv::System::Scm::Internal::Tests
{

using Acf::Internal::Settings::AcfSettings;
using Acf::Internal::Settings::AcfSettingsLoader;
using Acf::Internal::Settings::EnvironmentVariables;
using Commons::Diagnostics::Logging::LogLevel;
using Commons::Diagnostics::Logging::LogManager;

namespace
{

// The feature variables of the test settings; exported by publishing, so
// each test removes them from the process environment again.
const std::vector<std::string> featureVariables = {
    "SCMTEST_A", "SCMTEST_B", "SCMTEST_C", "SCMTEST_D", "KIV_COMPONENT:Kiv.Io.PnC", "KIV_COMPONENT:Kiv.Io.PnD"};

// Records the notifications of one name, delivered on the manager's thread.
class NotificationRecorder
{
public:
    void OnNotification(const Nm::Notification& notification)
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        NmPayload::Security::SecurityNotificationPayload payload(notification);
        this->messages.push_back(payload.GetMessage().GetStdString());
        this->infos.push_back(payload.GetInfo().GetJsonEncoding().GetStdString());
        this->changed.notify_all();
    }

    bool WaitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(this->mutex);
        return this->changed.wait_for(lock, std::chrono::seconds(20), [&] { return this->messages.size() >= count; });
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> messages;
    std::vector<std::string> infos;
};

} // namespace

// The main process of a system inside the test as far as the system
// configuration manager needs it: logging, remote calls and the notification
// manager with its broker, once for the suite (payload type ids are cached
// per process, so the broker must not change); per test a fresh environment
// registry and a system folder.
class ScmStartupTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!Kiv::Singleton<Kiv::AppDomain>::IsCreated())
        {
            Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
            ownsAppDomain = true;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-scm-suite-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        suiteFolder = pattern;
        Commons::Environment::Setup();
        LogManager::Create(LogLevel::Debug, nullptr, false, nullptr);
        const std::string name = "kiv-scm-" + std::to_string(::getpid());
        std::ofstream(suiteFolder / "Rsc.settings")
            << "<?xml version=\"1.0\"?>\n<RscSettingsDocument schemaVersion=\"1.0\"><RscSettings><IpcBrokerSettings "
               "ipcAddress=\""
            << name << "-broker\" tcpPort=\"" << CommonRemoting::Tests::TryFreeLoopbackPort()
            << "\"/></RscSettings></RscSettingsDocument>\n";
        Rsc::RscManager::CreateInstance(name, 0, String((suiteFolder / "Rsc.settings").string()), true);
        Nm::Internal::NotificationManagerSetup::SetupWithNotificationBroker(String());
        Nm::Internal::NotificationManagerSetup::StartDispatching();
    }

    static void TearDownTestSuite()
    {
        Nm::Internal::NotificationManagerSetup::Dispose();
        Rsc::RscManager::DisposeInstance();
        LogManager::Dispose();
        Commons::Environment::Dispose();
        std::error_code ignored;
        std::filesystem::remove_all(suiteFolder, ignored);
        if (ownsAppDomain)
        {
            Kiv::Singleton<Kiv::AppDomain>::DisposeInstance();
            ownsAppDomain = false;
        }
    }

    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-scm-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        this->folder = pattern;
        // Each test starts from the variables of its own settings only.
        Commons::Environment::Data::DisposeInstance();
        Commons::Environment::Data::CreateInstance();
        this->recorder = Recorder(new Commons::Diagnostics::Logging::Tests::RecordingAppender());
        log4cplus::Logger::getRoot().addAppender(log4cplus::SharedAppenderPtr(this->recorder.get()));

        // Four features: A on, B off by default, C on by default, D without a
        // bool default (not offered); two PROFINET features.
        this->Write("Scm.settings", R"(<?xml version="1.0"?>
<ScmSettingsDocument schemaVersion="1.0">
  <ConfigSettings path="Scm.config"/>
  <PathSettings deprecatedSettingsPath="Scm.acf.settings" currentProjectDirectoryEnvironmentVariable="SCMTEST_PROJECT"/>
  <FeatureDefinitions>
    <FeatureDefinition id="A" name="a" groups="g"><EnvironmentVariables><EnvironmentVariable name="SCMTEST_A"/></EnvironmentVariables></FeatureDefinition>
    <FeatureDefinition id="B" name="b" groups="g"><EnvironmentVariables><EnvironmentVariable name="SCMTEST_B"/></EnvironmentVariables></FeatureDefinition>
    <FeatureDefinition id="C" name="c"><EnvironmentVariables><EnvironmentVariable name="SCMTEST_C"/></EnvironmentVariables></FeatureDefinition>
    <FeatureDefinition id="D" name="d"><EnvironmentVariables><EnvironmentVariable name="SCMTEST_D"/></EnvironmentVariables></FeatureDefinition>
    <FeatureDefinition id="PROFINET CONTROLLER" name="pnc"><EnvironmentVariables><EnvironmentVariable name="KIV_COMPONENT:Kiv.Io.PnC"/></EnvironmentVariables></FeatureDefinition>
    <FeatureDefinition id="PROFINET DEVICE" name="pnd"><EnvironmentVariables><EnvironmentVariable name="KIV_COMPONENT:Kiv.Io.PnD"/></EnvironmentVariables></FeatureDefinition>
  </FeatureDefinitions>
</ScmSettingsDocument>
)");
        this->Write("Default.acf.settings", R"(<?xml version="1.0"?>
<AcfSettingsDocument schemaVersion="1.0"><EnvironmentVariables>
  <EnvironmentVariable name="SCMTEST_A" value="true"/>
  <EnvironmentVariable name="SCMTEST_B" value="false"/>
  <EnvironmentVariable name="SCMTEST_C" value="true"/>
  <EnvironmentVariable name="SCMTEST_D" value="maybe"/>
  <EnvironmentVariable name="KIV_COMPONENT:Kiv.Io.PnC" value="true"/>
  <EnvironmentVariable name="KIV_COMPONENT:Kiv.Io.PnD" value="true"/>
</EnvironmentVariables></AcfSettingsDocument>
)");
    }

    void TearDown() override
    {
        this->subscriber.reset();
        SystemConfigurationManager::DisposeInstance();
        log4cplus::Logger::getRoot().removeAppender(log4cplus::SharedAppenderPtr(this->recorder.get()));
        for (const std::string& variable : featureVariables)
        {
            ::unsetenv(variable.c_str());
        }
        std::error_code ignored;
        std::filesystem::remove_all(this->folder, ignored);
    }

    String At(const std::string& name) const { return String((this->folder / name).string()); }

    void Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(this->folder / name, std::ios::binary | std::ios::trunc) << text;
    }

    std::string Read(const std::string& name) const
    {
        std::ifstream in(this->folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void Subscribe(const char* notificationName)
    {
        this->subscriber = std::make_unique<Nm::NotificationSubscriber>(notificationName);
        this->subscriber->NotificationReceived.Add(
            Nm::NotificationSubscriber::Handler(&this->notifications, &NotificationRecorder::OnNotification));
    }

    // The start-up of the main process as the host drives it: the acf
    // settings, the manager's phases, its overrides published with the
    // settings' variables, then the features.
    // The broker checks subscriptions: a name can be subscribed to once the
    // manager has registered it.
    SystemConfigurationManager& StartUp(const char* subscribeTo = nullptr)
    {
        AcfSettingsLoader::Load(this->At("Default.acf.settings"), this->acfSettings, false);
        SystemConfigurationManager& manager = SystemConfigurationManager::CreateInstance();
        if (subscribeTo != nullptr)
        {
            this->Subscribe(subscribeTo);
        }
        manager.SubscribeServices();
        manager.LoadSettings(this->At("Scm.settings"));
        manager.SetupSettings();
        manager.MigrateOverriddenSettingsFile();
        manager.LoadConfig();
        manager.SetupConfig();
        EnvironmentVariables overrides;
        manager.GetEnvironmentVariables(overrides);
        for (const auto& [name, variable] : overrides.GetOverriddenVariables())
        {
            this->acfSettings.GetEnvironmentVariables().AddVariable(variable, false);
        }
        this->acfSettings.ResolveAndPublish(true);
        manager.CreateFeatures();
        return manager;
    }

    bool WasLogged(const std::string& message) const
    {
        for (const std::string& logged : this->recorder->GetMessages())
        {
            if (logged == message)
            {
                return true;
            }
        }
        return false;
    }

    using Recorder = log4cplus::helpers::SharedObjectPtr<Commons::Diagnostics::Logging::Tests::RecordingAppender>;

    static inline bool ownsAppDomain = false;
    static inline std::filesystem::path suiteFolder;
    std::filesystem::path folder;
    Recorder recorder;
    AcfSettings acfSettings;
    NotificationRecorder notifications;
    std::unique_ptr<Nm::NotificationSubscriber> subscriber;
};

TEST_F(ScmStartupTest, FeaturesConfiguredCarriesTheEnabledAndDisabledFeatures)
{
    this->Write("Scm.config", R"(<?xml version="1.0"?>
<ScmConfigurationDocument schemaVersion="1.0"><Features><Feature id="C" enable="false"/></Features></ScmConfigurationDocument>
)");
    SystemConfigurationManager& manager = this->StartUp("Security.Kiv.System.Scm.FeaturesConfigured");

    ASSERT_TRUE(this->notifications.WaitFor(1));
    EXPECT_EQ(
        "Tolvane features configuration. Enabled features: A,PROFINET CONTROLLER,PROFINET DEVICE. Disabled features: B,C",
        this->notifications.messages.at(0));
    EXPECT_EQ(R"({"DisabledFeatures":"B,C","EnabledFeatures":"A,PROFINET CONTROLLER,PROFINET DEVICE"})",
        this->notifications.infos.at(0));

    // D has no bool default: not offered anywhere.
    const auto all = manager.GetFeatures("");
    EXPECT_EQ(0u, all.count("D"));
    EXPECT_TRUE(all.at("C").IsEnabledByDefault());
    EXPECT_FALSE(all.at("C").IsEnabled());
    EXPECT_EQ((std::vector<String>{"A", "B"}), [&] {
        std::vector<String> ids;
        for (const auto& [id, feature] : manager.GetFeatures("g"))
        {
            ids.push_back(id);
        }
        return ids;
    }());
    EXPECT_TRUE(manager.GetFeatures("none").empty());
}

TEST_F(ScmStartupTest, AFeatureSetToFalseRemovesTheComponentConditionedOnIt)
{
    this->Write("Scm.config", R"(<?xml version="1.0"?>
<ScmConfigurationDocument schemaVersion="1.0"><Features><Feature id="PROFINET CONTROLLER" enable="false"/></Features></ScmConfigurationDocument>
)");
    this->StartUp();
    this->Write("Default.acf.config", R"(<?xml version="1.0"?>
<AcfConfigurationDocument schemaVersion="1.0"><Components>
  <Component name="Kiv.Io.PnC" type="T" library="L" condition="$KIV_COMPONENT:Kiv.Io.PnC$"/>
  <Component name="Kiv.Io.PnD" type="T" library="L" condition="$KIV_COMPONENT:Kiv.Io.PnD$"/>
</Components></AcfConfigurationDocument>
)");
    Acf::Internal::Sm::Config::AcfConfiguration configuration;
    Acf::Internal::Sm::Config::AcfConfigurationLoader::Load(
        Acf::Internal::Sm::Config::AcfConfiguration::documentXmlName, this->At("Default.acf.config"), configuration);
    EXPECT_EQ(0u, configuration.GetComponents().GetItems().count("Kiv.Io.PnC"));
    EXPECT_EQ(1u, configuration.GetComponents().GetItems().count("Kiv.Io.PnD"));
}

TEST_F(ScmStartupTest, TheLegacyOverridesFileIsMigratedOnceAndDeleted)
{
    this->Write("Scm.acf.settings", R"(<?xml version="1.0"?>
<AcfSettingsDocument schemaVersion="1.0"><EnvironmentVariables>
  <EnvironmentVariable name="SCMTEST_A" value="false" override="true"/>
  <EnvironmentVariable name="KIV_PROFINET_SUPPORT" value="false" override="true"/>
  <EnvironmentVariable name="SCMTEST_UNKNOWN" value="true" override="true"/>
  <EnvironmentVariable name="SCMTEST_B" value="true"/>
</EnvironmentVariables></AcfSettingsDocument>
)");
    this->StartUp("Security.Kiv.System.Scm.FeaturesConfigured");

    EXPECT_FALSE(std::filesystem::exists(this->folder / "Scm.acf.settings"));
    const std::string config = this->Read("Scm.config");
    for (const char* entry : {R"(<Feature id="A" enable="false"/>)", R"(<Feature id="PROFINET CONTROLLER" enable="false"/>)",
             R"(<Feature id="PROFINET DEVICE" enable="false"/>)"})
    {
        EXPECT_NE(std::string::npos, config.find(entry)) << entry << "\n" << config;
    }
    // Not overriding: not migrated.
    EXPECT_EQ(std::string::npos, config.find(R"(id="B")")) << config;
    EXPECT_TRUE(this->WasLogged("Scm.acf.settings file was migrated from '" + this->At("Scm.acf.settings").GetStdString() +
                                "' to '" + this->At("Scm.config").GetStdString() + "'"));
    EXPECT_TRUE(this->WasLogged(
        "Could not migrate environmemt variable 'SCMTEST_UNKNOWN' to Scm config: not matching feature found."));
    // The migrated selection is in force at once.
    ASSERT_TRUE(this->notifications.WaitFor(1));
    EXPECT_EQ(R"({"DisabledFeatures":"A,B,PROFINET CONTROLLER,PROFINET DEVICE","EnabledFeatures":"C"})",
        this->notifications.infos.at(0));
}

TEST_F(ScmStartupTest, ALegacyProfinetEntryIsMigratedAndWrittenBack)
{
    this->Write("Scm.config", R"(<?xml version="1.0"?>
<ScmConfigurationDocument schemaVersion="1.0"><Features><Feature id="PROFINET" enable="false"/></Features></ScmConfigurationDocument>
)");
    this->StartUp();
    const std::string config = this->Read("Scm.config");
    EXPECT_EQ(std::string::npos, config.find(R"(id="PROFINET")")) << config;
    EXPECT_NE(std::string::npos, config.find(R"(<Feature id="PROFINET CONTROLLER" enable="false"/>)")) << config;
    EXPECT_NE(std::string::npos, config.find(R"(<Feature id="PROFINET DEVICE" enable="false"/>)")) << config;
}

TEST_F(ScmStartupTest, AConfiguredFeatureWithoutDefinitionIsLoggedAndIgnored)
{
    this->Write("Scm.config", R"(<?xml version="1.0"?>
<ScmConfigurationDocument schemaVersion="1.0"><Features><Feature id="Z" enable="true"/></Features></ScmConfigurationDocument>
)");
    this->StartUp();
    EXPECT_TRUE(
        this->WasLogged("Could find feature ID 'Z' of Scm configuration in features definitions of Scm settings."));
}

} // namespace Kiv::System::Scm::Internal::Tests
