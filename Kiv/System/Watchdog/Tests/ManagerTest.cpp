#include "Kiv/System/Watchdog/Internal/SystemWatchdogManagerPrimary.hpp"
#include "Kiv/System/Watchdog/Tests/WatchdogTestSupport.hpp"

#include <thread>

namespace Kiv::System::Watchdog::Tests
{
namespace
{

using Internal::SystemWatchdogConfig;
using Internal::SystemWatchdogManagerPrimary;
using Internal::SystemWatchdogSettingsPrimary;
using Rsc::Services::RscType;
using Rsc::Services::RscVariant;
using Services::Internal::WatchdogConfigId;
using Services::Internal::WatchdogConfigResult;
using Services::Internal::WatchdogStatusInfo;

class ManagerTest : public WatchdogTest
{
protected:
    void SetUp() override
    {
        WatchdogTest::SetUp();
        WriteFile(Temp("boot_id"), "aaaa-1\n");
        std::filesystem::create_directories(Temp("proc"));
        std::filesystem::create_directories(Temp("run"));
        settings.configFile = Temp("Watchdog.config");
        settings.deviceSettings.deviceName = "/dev/watchdog";
        settings.rebootCounterSettings.fileName = Temp("rebootCounter");
        auto& daemon = settings.daemonSettings;
        daemon.processDirectory = Temp("proc") + "/";
        daemon.pidFileDir = Temp("run") + "/";
        daemon.daemonConfigFile = Temp("run/watchdog.conf");
        daemon.configParameters = {{"interval", "1"}};
        daemon.pidofProgram = WriteScript("pidof", Temp("pidof.log"), "echo 4242\n");
        daemon.sudoProgram = WriteScript("sudo", Temp("sudo.log"));
    }

    std::unique_ptr<SystemWatchdogManagerPrimary> Manager(std::uint32_t bootStatus)
    {
        SimulatedWatchdogDevice::Behaviour behaviour;
        behaviour.bootStatus = bootStatus;
        return std::make_unique<SystemWatchdogManagerPrimary>(
            std::make_unique<SimulatedWatchdogDevice>(behaviour, calls), Temp("boot_id"));
    }

    PayloadIdScope payloadIds;
    RecordingNotificationSending sending;
    SystemWatchdogSettingsPrimary settings;
    std::vector<std::string> calls;
};

// Boot status 0x20: WatchdogOccurred, one notification, the count one higher.
TEST_F(ManagerTest, AWatchdogResetIsAnnouncedOnce)
{
    WriteFile(Temp("rebootCounter"), CounterBytes(2));
    auto manager = Manager(0x20);
    manager->Init(sending);
    EXPECT_EQ(sending.registeredName, "Kiv.System.Watchdog.WatchdogStatusChanged");
    EXPECT_EQ(sending.registeredSender, "System Watchdog");
    EXPECT_EQ(sending.registeredSeverity, Nm::Severity::Warning);
    std::uint32_t count = 99;
    EXPECT_EQ(manager->GetWatchdogStatusInfo(count), WatchdogStatusInfo::None);
    EXPECT_EQ(count, 0u);
    manager->Setup(settings, SystemWatchdogConfig());
    EXPECT_EQ(manager->GetWatchdogStatusInfo(count), WatchdogStatusInfo::WatchdogOccurred);
    EXPECT_EQ(count, 3u);
    const auto sent = sending.GetSent();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].fields.size(), 3u);
    EXPECT_EQ(sent[0].fields[1].GetType(), RscType::Uint8);
    EXPECT_EQ(sent[0].fields[1].GetValue<std::uint8_t>(), 2);
    EXPECT_EQ(sent[0].fields[2].GetValue<String>(), "forbidden");

    manager->QuitWatchdog();
    EXPECT_EQ(manager->GetWatchdogStatusInfo(count), WatchdogStatusInfo::WatchdogQuit);
    manager->QuitWatchdog();
    EXPECT_EQ(manager->GetWatchdogStatusInfo(count), WatchdogStatusInfo::WatchdogQuit);
    EXPECT_EQ(sending.GetSent().size(), 1u);
    manager.reset();
    EXPECT_EQ(sending.unregistered, 1);
}

TEST_F(ManagerTest, ANormalStartIsNoWatchdogWithoutNotification)
{
    WriteFile(Temp("rebootCounter"), CounterBytes(5));
    auto manager = Manager(0);
    manager->Init(sending);
    SystemWatchdogConfig config;
    config.isPlcAllowedToStartAfterHwWatchdog = true;
    manager->Setup(settings, config);
    std::uint32_t count = 99;
    EXPECT_EQ(manager->GetWatchdogStatusInfo(count), WatchdogStatusInfo::NoWatchdog);
    EXPECT_EQ(count, 0u);
    manager->QuitWatchdog();
    EXPECT_EQ(manager->GetWatchdogStatusInfo(count), WatchdogStatusInfo::NoWatchdog);
    EXPECT_TRUE(sending.GetSent().empty());
    EXPECT_EQ(ReadFile(Temp("rebootCounter")), CounterBytes(0));
}

TEST_F(ManagerTest, WithoutRegistrationAResetIsStillRecorded)
{
    auto manager = Manager(0x20);
    manager->Setup(settings, SystemWatchdogConfig());
    std::uint32_t count = 0;
    EXPECT_EQ(manager->GetWatchdogStatusInfo(count), WatchdogStatusInfo::WatchdogOccurred);
    EXPECT_ANY_THROW(manager->Init());
}

TEST_F(ManagerTest, ReadAndWriteOfPlcRestartAllowed)
{
    auto manager = Manager(0);
    manager->Setup(settings, SystemWatchdogConfig());
    auto read = manager->ReadConfig(WatchdogConfigId::PlcRestartAllowed);
    EXPECT_EQ(read.result, WatchdogConfigResult::None);
    EXPECT_EQ(read.value.GetType(), RscType::Uint8);
    EXPECT_EQ(read.value.GetValue<std::uint8_t>(), 0);
    EXPECT_FALSE(std::filesystem::exists(settings.configFile.GetStdString()));

    EXPECT_EQ(manager->WriteConfig(WatchdogConfigId::PlcRestartAllowed, RscVariant<512>(std::uint8_t{1})),
        WatchdogConfigResult::None);
    EXPECT_NE(ReadFile(settings.configFile.GetStdString()).find("<isPlcAllowedToStartAfterHwWatchdog value=\"true\"/>"),
        std::string::npos);
    read = manager->ReadConfig(WatchdogConfigId::PlcRestartAllowed);
    EXPECT_EQ(read.value.GetValue<std::uint8_t>(), 1);

    EXPECT_EQ(manager->WriteConfig(WatchdogConfigId::PlcRestartAllowed, RscVariant<512>(true)),
        WatchdogConfigResult::IncompatibleType);
    EXPECT_EQ(static_cast<int>(WatchdogConfigResult::IncompatibleType), 4);
    EXPECT_TRUE(manager->IsPlcRestartAllowed());
    EXPECT_EQ(manager->WriteConfig(WatchdogConfigId::None, RscVariant<512>(std::uint8_t{0})),
        WatchdogConfigResult::UnknownConfig);
    EXPECT_TRUE(manager->IsPlcRestartAllowed());

    EXPECT_EQ(manager->WriteConfig(WatchdogConfigId::PlcRestartAllowed, RscVariant<512>(std::uint8_t{2})),
        WatchdogConfigResult::None);
    EXPECT_FALSE(manager->IsPlcRestartAllowed());
    EXPECT_NE(ReadFile(settings.configFile.GetStdString()).find("value=\"false\""), std::string::npos);

    read = manager->ReadConfig(WatchdogConfigId::None);
    EXPECT_EQ(read.result, WatchdogConfigResult::UnknownConfig);
    EXPECT_EQ(static_cast<int>(read.value.GetType()), 0xFF);
}

// A value that could not be saved is not put in force (regression: memory
// took the new value before the failed save).
TEST_F(ManagerTest, AFailedSaveChangesNothing)
{
    WriteFile(Temp("notAFolder"), "");
    settings.configFile = Temp("notAFolder/Watchdog.config");
    auto manager = Manager(0);
    manager->Setup(settings, SystemWatchdogConfig());
    EXPECT_ANY_THROW(manager->WriteConfig(WatchdogConfigId::PlcRestartAllowed, RscVariant<512>(std::uint8_t{1})));
    EXPECT_FALSE(manager->IsPlcRestartAllowed());
    EXPECT_EQ(manager->ReadConfig(WatchdogConfigId::PlcRestartAllowed).value.GetValue<std::uint8_t>(), 0);
}

// Concurrent writes save one after the other: the file always ends with the
// value in force.
TEST_F(ManagerTest, ConcurrentWritesLeaveFileAndMemoryAgreeing)
{
    auto manager = Manager(0);
    manager->Setup(settings, SystemWatchdogConfig());
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
    {
        writers.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i)
            {
                manager->WriteConfig(
                    WatchdogConfigId::PlcRestartAllowed, RscVariant<512>(static_cast<std::uint8_t>((t + i) % 2)));
            }
        });
    }
    for (auto& writer : writers)
    {
        writer.join();
    }
    const std::string expected = manager->IsPlcRestartAllowed() ? "value=\"true\"" : "value=\"false\"";
    EXPECT_NE(ReadFile(settings.configFile.GetStdString()).find(expected), std::string::npos);
}

// A stop whose daemon command throws still ends the reset thread before the
// failure passes on (regression: the thread ran on into Dispose).
TEST_F(ManagerTest, AFailingDaemonStopStillEndsTheResetThread)
{
    // The stand-in for sudo removes itself once it has started the daemon,
    // so that the stop command cannot be started.
    settings.daemonSettings.sudoProgram = WriteScript("sudo", Temp("sudo.log"), "rm -f \"$0\"\n");
    auto manager = Manager(0x20);
    manager->Setup(settings, SystemWatchdogConfig());
    manager->StartOperation();
    ASSERT_TRUE(WaitFor([&] { return manager->GetRebootCounter().IsResetThreadRunning(); }));
    ASSERT_TRUE(WaitFor([&] { return !std::filesystem::exists(Temp("sudo")); }));
    EXPECT_ANY_THROW(manager->StopOperation());
    EXPECT_FALSE(manager->GetRebootCounter().IsResetThreadRunning());
    EXPECT_EQ(ReadFile(Temp("pidof.log")), "/usr/sbin/watchdog\n");
}

TEST_F(ManagerTest, StartAndStopRunTheDaemonCommands)
{
    auto manager = Manager(0);
    manager->Setup(settings, SystemWatchdogConfig());
    manager->StartOperation();
    ASSERT_TRUE(WaitFor([&] { return ReadFile(Temp("sudo.log")).size() > 0; }));
    manager->StopOperation();
    EXPECT_FALSE(manager->GetRebootCounter().IsResetThreadRunning());
    EXPECT_EQ(ReadFile(Temp("sudo.log")), "/usr/sbin/watchdog --config-file " + Temp("run/watchdog.conf") +
                                              "\n/etc/init.d/watchdog stop 4242\n");
}

} // namespace
} // namespace Kiv::System::Watchdog::Tests
