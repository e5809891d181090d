#include "Kiv/System/Um/Internal/Modules/UmModuleManager.hpp"
#include "Kiv/System/Um/Internal/SessionManagement.hpp"
#include "Kiv/System/Um/Tests/RecordingNotificationSending.hpp"

#include "Kiv/System/Commons/ObjectDisposedException.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <shared_mutex>

using namespace Kiv::System::Um::Internal;
using namespace Kiv::System::Um::Internal::Modules;
using Kiv::String;

namespace
{

class Host : public IUserManagerAccess
{
public:
    Kiv::System::Um::ISessionManagement* GetSessionManagementInterface() override { return sessions.get(); }

    Config::UserConfiguration users;
    Config::UmConfiguration um;
    std::shared_mutex lock;
    std::unique_ptr<SessionManagement> sessions = std::make_unique<SessionManagement>(users, um, lock);
};

class UmModuleManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kiv-ummod-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    String Document(const std::string& entries)
    {
        const std::string path = dir + "/UmModules.config";
        std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                               "<UmModulesConfigDocument schemaVersion=\"1.0\">"
                            << entries << "</UmModulesConfigDocument>\n";
        return String(path);
    }
    static std::string Entry(const char* name, const char* library = KIV_UM_TEST_MODULES)
    {
        return std::string("<ModuleConfig LibraryPath=\"") + library + "\" ModuleName=\"" + name +
               "\" ConfigPath=\"module.config\"/>";
    }

    std::string dir;
    Kiv::System::Um::Tests::NotificationsFixture notifications;
};

// Pins that a module whose Start threw kept its providers in the login path.
TEST_F(UmModuleManagerTest, OnlyModulesThatStartedRegisterTheirProviders)
{
    Host host;
    UmModuleManager manager;
    manager.Init(ModulesConfig::LoadDoc(Document(Entry("Good") + Entry("FailsToStart") + Entry("Renamed") +
                                                 Entry("Good") + Entry("Missing", "/nonexistent/libX.so"))),
        &host);
    manager.LoadModules();
    ASSERT_EQ(manager.GetModules().size(), 3u);
    const auto loadErrors = notifications.recorder.WithSuffix("Modules.Error");
    ASSERT_EQ(loadErrors.size(), 1u);

    manager.StartModules();
    const auto registered = notifications.recorder.WithSuffix("Modules.AuthenticationProviderRegistered");
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(notifications.recorder.WithSuffix("Modules.Error").size(), 3u);

    manager.StopModules();
    EXPECT_EQ(notifications.recorder.WithSuffix("Modules.AuthenticationProviderUnregistered").size(), 1u);
    manager.UnloadModules();
    EXPECT_TRUE(manager.GetModules().empty());
}

TEST_F(UmModuleManagerTest, DocumentFailureKeepsEarlierEntriesAndEmptyPathReadsNothing)
{
    const auto config = ModulesConfig::LoadDoc(
        Document(Entry("Good") + "<ModuleConfig LibraryPath=\"x\" ModuleName=\"y\"/>" + Entry("Renamed")));
    ASSERT_EQ(config->GetEntries().size(), 1u);
    EXPECT_EQ(config->GetEntries()[0]->ModuleName, "Good");
    EXPECT_EQ(config->GetEntries()[0]->ConfigPath, String(dir + "/module.config"));
    EXPECT_EQ(notifications.recorder.WithSuffix("Modules.ConfigInvalid").size(), 1u);
    EXPECT_TRUE(ModulesConfig::LoadDoc("")->GetEntries().empty());
}

TEST_F(UmModuleManagerTest, MissingSessionManagementEndsTheStart)
{
    Host host;
    host.sessions.reset();
    UmModuleManager manager;
    manager.Init(ModulesConfig::LoadDoc(Document(Entry("Good"))), &host);
    manager.LoadModules();
    EXPECT_THROW(manager.StartModules(), Kiv::System::Commons::ObjectDisposedException);
}

} // namespace
