#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Nm/Notification.hpp"
#include "Kiv/System/NmPayload/Plc/PlcStateChangedPayload.hpp"
#include "Kiv/System/Watchdog/Internal/SystemWatchdogDeviceAccess.hpp"
#include "Kiv/System/Watchdog/Internal/SystemWatchdogRebootCounter.hpp"
#include "Kiv/System/Watchdog/Tests/FsyncProbe.hpp"
#include "Kiv/System/Watchdog/Tests/WatchdogTestSupport.hpp"

#include <atomic>
#include <limits>

namespace Kiv::System::Watchdog::Tests
{
namespace
{

using Internal::RebootCounterSettings;
using Internal::SystemWatchdogDeviceAccess;
using Internal::SystemWatchdogRebootCounter;
using PlcState = Kiv::Plc::Commons::Domain::PlcState;

// A reboot counter whose clock runs only as fast as the thread waits: each
// wait returns at once and adds its length to the simulated time.
class SimulatedClockCounter : public SystemWatchdogRebootCounter
{
public:
    using SystemWatchdogRebootCounter::SystemWatchdogRebootCounter;

    std::atomic<std::uint64_t> simulatedMilliseconds{0};
    std::atomic<std::uint64_t> runningSeenAt{0};

    bool GetPlcState(PlcState& state) override
    {
        const bool read = SystemWatchdogRebootCounter::GetPlcState(state);
        if ((static_cast<std::uint32_t>(state) & 63) == 3 && runningSeenAt == 0)
        {
            runningSeenAt = simulatedMilliseconds.load();
        }
        return read;
    }

protected:
    bool WaitFor(std::chrono::milliseconds duration) override
    {
        simulatedMilliseconds += static_cast<std::uint64_t>(duration.count());
        // Let the test thread run now and then.
        std::this_thread::yield();
        return SystemWatchdogRebootCounter::WaitFor(std::chrono::milliseconds(0));
    }
};

class RebootCounterTest : public WatchdogTest
{
protected:
    void SetUp() override
    {
        WatchdogTest::SetUp();
        counterFile = Temp("rebootCounter");
        bootIdFile = Temp("boot_id");
        WriteFile(bootIdFile, "1b2c3d4e-0000-4000-8000-000000000001\n");
    }

    // A device access that read the given boot status, or none.
    std::unique_ptr<SystemWatchdogDeviceAccess> Device(std::uint32_t status, int openError = 0)
    {
        SimulatedWatchdogDevice::Behaviour behaviour;
        behaviour.bootStatus = status;
        behaviour.openError = openError;
        auto access = std::make_unique<SystemWatchdogDeviceAccess>(
            std::make_unique<SimulatedWatchdogDevice>(behaviour, calls));
        access->Init(Internal::WatchdogDeviceSettings{"/dev/watchdog"});
        return access;
    }

    RebootCounterSettings Settings(std::uint32_t minutes = 60) const
    {
        RebootCounterSettings settings;
        settings.fileName = counterFile;
        settings.levelReady = 3;
        settings.levelSafe = 5;
        settings.resetTimeMinutes = minutes;
        return settings;
    }

    std::string counterFile;
    std::string bootIdFile;
    std::vector<std::string> calls;
};

struct StartupCase
{
    const char* name;
    std::uint32_t bootStatus;
    int openError;
    bool haveFile;
    std::string fileContent;
    bool expectedWatchdog;
    std::uint32_t expectedValue;
};

class RebootCounterStartupTest : public RebootCounterTest, public ::testing::WithParamInterface<StartupCase>
{
};

// What the start-up decision answers and what the file holds afterwards.
TEST_P(RebootCounterStartupTest, DecidesAndStoresTheCount)
{
    const StartupCase& c = GetParam();
    if (c.haveFile)
    {
        WriteFile(counterFile, c.fileContent);
    }
    auto device = Device(c.bootStatus, c.openError);
    SystemWatchdogRebootCounter counter(bootIdFile);
    counter.Setup(device.get(), Settings());
    EXPECT_EQ(counter.CheckIfCurrentStartupIsWatchdogCaused(), c.expectedWatchdog);
    EXPECT_EQ(counter.GetValue(), c.expectedValue);
    EXPECT_EQ(ReadFile(counterFile), CounterBytes(c.expectedValue));
}

INSTANTIATE_TEST_SUITE_P(Startups, RebootCounterStartupTest,
    ::testing::Values(StartupCase{"NormalStartClearsFive", 0, 0, true, std::string("\x05\0\0\0", 4), false, 0},
        StartupCase{"WatchdogStartCountsTwoToThree", 0x20, 0, true, std::string("\x02\0\0\0", 4), true, 3},
        StartupCase{"WatchdogStartWithoutFileStartsAtOne", 0x20, 0, false, "", true, 1},
        // An unopened device is an unknown status, counted as a watchdog start
        // (regression: it counted as a normal start and cleared the count).
        StartupCase{"OpenFailureCountsAsWatchdog", 0, ENOENT, true, std::string("\x02\0\0\0", 4), true, 3},
        // A file cut short gives no value, not whatever the bytes were
        // (regression: a partial read left the value undefined).
        StartupCase{"PartialFileRestartsAtOne", 0x20, 0, true, std::string("\x07\x01\0", 3), true, 1},
        StartupCase{"LongFileRestartsAtOne", 0x20, 0, true, std::string("\x07\0\0\0\0", 5), true, 1},
        // The count stops at its largest value (regression: it wrapped to 0).
        StartupCase{"CountSaturates", 0x20, 0, true, std::string("\xFF\xFF\xFF\xFF", 4), true,
            std::numeric_limits<std::uint32_t>::max()}),
    [](const ::testing::TestParamInfo<StartupCase>& info) { return std::string(info.param.name); });

// The count is on storage before the decision returns: the file is replaced
// through a synced temporary file and the folder is synced after the rename
// (regression: fopen("w") and fwrite without fsync, close unchecked).
TEST_F(RebootCounterTest, TheDecisionIsDurableBeforeItReturns)
{
    WriteFile(counterFile, std::string("\x02\0\0\0", 4));
    auto device = Device(0x20);
    SystemWatchdogRebootCounter counter(bootIdFile);
    counter.Setup(device.get(), Settings());
    FsyncProbe probe;
    ASSERT_TRUE(counter.CheckIfCurrentStartupIsWatchdogCaused());
    const std::vector<std::string> synced = probe.SyncedPaths();
    // The counter's temporary file, then the folder after the rename (the
    // boot marker follows the same way).
    ASSERT_GE(synced.size(), 2u) << ::testing::PrintToString(synced);
    EXPECT_EQ(std::filesystem::path(synced[0]).parent_path(), tempDir) << synced[0];
    EXPECT_NE(synced[0], counterFile);
    EXPECT_EQ(synced[1], tempDir.string());
    EXPECT_EQ(ReadFile(counterFile), CounterBytes(3));
    // No temporary file is left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(tempDir))
    {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "rebootCounter" || name == "rebootCounter.bootid" || name == "boot_id") << name;
    }
}

// A second set-up in the same boot answers as the first and does not count
// the same reset again (regression: every set-up counted it once more).
TEST_F(RebootCounterTest, ASecondSetupInTheSameBootDoesNotCountAgain)
{
    WriteFile(counterFile, std::string("\x02\0\0\0", 4));
    for (int setup = 0; setup < 3; ++setup)
    {
        auto device = Device(0x20);
        SystemWatchdogRebootCounter counter(bootIdFile);
        counter.Setup(device.get(), Settings());
        EXPECT_TRUE(counter.CheckIfCurrentStartupIsWatchdogCaused());
        EXPECT_EQ(counter.GetValue(), 3u);
    }
    // The next boot counts again.
    WriteFile(bootIdFile, "1b2c3d4e-0000-4000-8000-000000000002\n");
    auto device = Device(0x20);
    SystemWatchdogRebootCounter counter(bootIdFile);
    counter.Setup(device.get(), Settings());
    EXPECT_TRUE(counter.CheckIfCurrentStartupIsWatchdogCaused());
    EXPECT_EQ(counter.GetValue(), 4u);
    EXPECT_EQ(ReadFile(counterFile), CounterBytes(4));
}

// 60000 x 71583 minutes wraps 32 bits to 12704 ms; such a reset time is refused.
TEST_F(RebootCounterTest, ResetTimesBeyondThirtyTwoBitMillisecondsAreRefused)
{
    SystemWatchdogRebootCounter counter(bootIdFile);
    EXPECT_THROW(counter.Setup(nullptr, Settings(71583)), Commons::InvalidConfigException);
    EXPECT_THROW(counter.Setup(nullptr, Settings(std::numeric_limits<std::uint32_t>::max())),
        Commons::InvalidConfigException);
    EXPECT_NO_THROW(counter.Setup(nullptr, Settings(71582)));
}

TEST_F(RebootCounterTest, ImplausibleLevelsTakeTheDefaults)
{
    struct Levels
    {
        std::uint8_t ready, safe, expectedReady, expectedSafe;
    };
    for (const Levels& l : {Levels{4, 4, 2, 4}, Levels{6, 3, 2, 4}, Levels{3, 5, 3, 5}})
    {
        SystemWatchdogRebootCounter counter(bootIdFile);
        RebootCounterSettings settings = Settings();
        settings.levelReady = l.ready;
        settings.levelSafe = l.safe;
        counter.Setup(nullptr, settings);
        EXPECT_EQ(counter.GetLevelReady(), l.expectedReady);
        EXPECT_EQ(counter.GetLevelSafe(), l.expectedSafe);
    }
}

Nm::Notification PlcStateNotification(std::uint32_t lastState, std::uint32_t newState)
{
    const NmPayload::Plc::PlcStateChangedPayload payload(static_cast<PlcState>(lastState), static_cast<PlcState>(newState));
    return Nm::Notification(Nm::NotificationId(1), Nm::NotificationNameId(3), DateTime::GetUtcNow(), Nm::Severity::Info,
        payload.GetId(), payload.GetAsRawPayloadType());
}

// Once Running (with a warning flag) is seen, the count is cleared after the
// configured minutes of the injected clock, even though the PLC stops again.
TEST_F(RebootCounterTest, TheCountIsClearedAfterTheResetTimeInRunning)
{
    PayloadIdScope payloadIds;
    WriteFile(counterFile, std::string("\x02\0\0\0", 4));
    auto device = Device(0x20);
    SimulatedClockCounter counter(bootIdFile);
    counter.Setup(device.get(), Settings(3));
    ASSERT_TRUE(counter.CheckIfCurrentStartupIsWatchdogCaused());
    counter.StartWaitForResetRebootCounterThread();
    ASSERT_TRUE(WaitFor([&] { return counter.simulatedMilliseconds >= 30000; }));
    EXPECT_EQ(counter.GetValue(), 3u);
    counter.OnPlcStateChangedNotification(PlcStateNotification(2, 0x43));
    ASSERT_TRUE(WaitFor([&] { return counter.GetValue() != 3; }));
    counter.OnPlcStateChangedNotification(PlcStateNotification(0x43, 2));
    ASSERT_TRUE(WaitFor([&] { return !counter.IsResetThreadRunning(); }));
    EXPECT_EQ(counter.GetValue(), 0u);
    EXPECT_EQ(ReadFile(counterFile), CounterBytes(0));
    // Three minutes after the thread first saw Running; the reset follows the last wait.
    EXPECT_EQ(counter.simulatedMilliseconds - counter.runningSeenAt, 3u * 60000u);
    counter.StopWaitForResetRebootCounterThread();
}

// A stop while waiting for Running ends the thread at once, not after the
// ten-second poll interval; the count keeps its value.
TEST_F(RebootCounterTest, StopEndsTheWaitingThreadPromptly)
{
    auto device = Device(0x20);
    SystemWatchdogRebootCounter counter(bootIdFile);
    counter.Setup(device.get(), Settings());
    ASSERT_TRUE(counter.CheckIfCurrentStartupIsWatchdogCaused());
    counter.StartWaitForResetRebootCounterThread();
    ASSERT_TRUE(WaitFor([&] { return counter.IsResetThreadRunning(); }));
    const auto start = std::chrono::steady_clock::now();
    counter.StopWaitForResetRebootCounterThread();
    EXPECT_FALSE(counter.IsResetThreadRunning());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(counter.GetValue(), 1u);
}

TEST_F(RebootCounterTest, ANotificationWithAnotherFieldTypeLeavesTheStateAlone)
{
    PayloadIdScope payloadIds;
    SystemWatchdogRebootCounter counter(bootIdFile);
    counter.OnPlcStateChangedNotification(PlcStateNotification(2, 3));
    std::vector<Rsc::Services::RscVariant<512>> fields{Rsc::Services::RscVariant<512>("text"),
        Rsc::Services::RscVariant<512>(std::uint32_t{2}), Rsc::Services::RscVariant<512>(std::uint16_t{1})};
    const Nm::Notification wrong(Nm::NotificationId(1), Nm::NotificationNameId(3), DateTime::GetUtcNow(),
        Nm::Severity::Info, Nm::PayloadTypeId(1), fields);
    EXPECT_ANY_THROW(counter.OnPlcStateChangedNotification(wrong));
    PlcState state{};
    ASSERT_TRUE(counter.GetPlcState(state));
    EXPECT_EQ(static_cast<std::uint32_t>(state), 3u);
}

} // namespace
} // namespace Kiv::System::Watchdog::Tests
