#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Plc/Commons/Domain/PlcState.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Threading/Thread.hpp"
#include "Kiv/System/Nm/NotificationSubscriber.hpp"
#include "Kiv/System/Watchdog/Internal/WatchdogSettingsRecords.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Kiv::System::Watchdog::Internal
{

class SystemWatchdogDeviceAccess;

// Counts consecutive start-ups caused by the hardware watchdog in a file of
// four bytes (little-endian) and clears the count once the PLC has been in
// Running for the configured time.
//
// The start-up decision is taken once per boot of the machine: a second
// set-up in the same boot (a new config step, a restarted process) finds the
// boot id it already decided and does not count the same reset again.
class SystemWatchdogRebootCounter : private Commons::Diagnostics::Logging::Loggable<SystemWatchdogRebootCounter>
{
public:
    using PlcState = Kiv::Plc::Commons::Domain::PlcState;

    static constexpr const char* defaultBootIdFile = "/proc/sys/kernel/random/boot_id";
    static constexpr const char* threadName = "Kiv.System.Watchdog.WaitForResetRebootCounterThread";
    static constexpr const char* plcStateNotificationName = "Kiv.Plc.Domain.Plc.StateChanged";
    // The file beside the counter file that names the boot already decided.
    static constexpr const char* bootMarkerSuffix = ".bootid";

    explicit SystemWatchdogRebootCounter(Kiv::BasicString<char> bootIdFile = defaultBootIdFile);
    SystemWatchdogRebootCounter(const SystemWatchdogRebootCounter&) = delete;
    SystemWatchdogRebootCounter& operator=(const SystemWatchdogRebootCounter&) = delete;
    // Ends the reset thread before the members it uses go.
    virtual ~SystemWatchdogRebootCounter();

    // Raises InvalidConfigException for a reset time above 71582 minutes.
    void Setup(SystemWatchdogDeviceAccess* deviceAccess, RebootCounterSettings settings);
    // Subscribes to the PLC state through the process's notification manager.
    void Init();
    bool CheckIfCurrentStartupIsWatchdogCaused();
    bool IsRebootThroughHwWatchdog();
    void DoThresholdCheckAndCorrection(RebootCounterSettings& settings) const;
    bool ReadRebootCounterFromFile();
    bool WriteRebootCounterToFile() const;
    std::uint32_t GetValue() const { return this->rebootCounterValue.load(); }
    virtual bool GetPlcState(PlcState& state);
    void OnPlcStateChangedNotification(const Nm::Notification& notification);
    void StartWaitForResetRebootCounterThread();
    void StopWaitForResetRebootCounterThread();

    // True from the reset thread's first step to its last.
    bool IsResetThreadRunning() const { return this->resetThreadRunning.load(); }
    std::uint8_t GetLevelReady() const { return this->levelReady; }
    std::uint8_t GetLevelSafe() const { return this->levelSafe; }

protected:
    // Waits the given time or until a stop is requested; false when stopped.
    // Tests replace the clock here.
    virtual bool WaitFor(std::chrono::milliseconds duration);

private:
    void WaitForResetRebootCounterThreadBody(void* unused);
    Kiv::BasicString<char> ReadBootId() const;
    bool TryGetDecisionOfThisBoot(const Kiv::BasicString<char>& bootId, bool& watchdogCaused) const;
    void StoreDecisionOfThisBoot(const Kiv::BasicString<char>& bootId, bool watchdogCaused) const;

    Kiv::BasicString<char> rebootCounterFileName;
    std::uint8_t levelReady = 2;
    std::uint8_t levelSafe = 4;
    std::uint32_t resetTimeMinutes = 60;
    SystemWatchdogDeviceAccess* deviceAccess = nullptr;
    std::unique_ptr<Commons::Threading::Thread> waitForResetRebootCounterThread;
    std::atomic<bool> stopRequested{false};
    std::unique_ptr<Nm::NotificationSubscriber> plcStateSubscriber;
    std::atomic<std::uint32_t> plcState{0};
    const std::uint32_t pollIntervalMilliseconds = 10000;
    std::uint32_t resetTimeInMilliseconds = 0;
    std::atomic<std::uint32_t> rebootCounterValue{0};
    const Kiv::BasicString<char> bootIdFile;
    std::atomic<bool> resetThreadRunning{false};
    std::mutex stopMutex;
    std::condition_variable stopSignal;
};

} // namespace Kiv::System::Watchdog::Internal
