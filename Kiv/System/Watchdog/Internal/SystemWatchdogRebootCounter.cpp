#include "Kiv/System/Watchdog/Internal/SystemWatchdogRebootCounter.hpp"

#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/Io/File.hpp"
#include "Kiv/System/Commons/Threading/ThreadSettings.hpp"
#include "Kiv/System/Nm/GenericPayload.hpp"
#include "Kiv/System/Nm/Notification.hpp"
#include "Kiv/System/Watchdog/Internal/SystemWatchdogDeviceAccess.hpp"
#include "Kiv/System/Watchdog/Internal/SystemWatchdogSettings.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

namespace Kiv::System::Watchdog::Internal
{

using Commons::Diagnostics::Logging::LogFormat;
using Commons::Diagnostics::Logging::LogLevel;
using String = Kiv::BasicString<char>;

namespace
{

constexpr std::uint32_t plcStateMask = 63;
constexpr std::uint32_t plcStateRunning = 3;
constexpr std::uint32_t countdownStepMilliseconds = 100;

enum class ReadOutcome
{
    Read,
    NotOpened,
    Failed,
};

// Reads at most limit bytes of a file.
ReadOutcome ReadSmallFile(const String& path, std::size_t limit, std::string& content)
{
    content.clear();
    const int descriptor = ::open(path.CStr(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
    {
        return ReadOutcome::NotOpened;
    }
    content.assign(limit, '\0');
    std::size_t total = 0;
    bool ok = true;
    while (total < limit)
    {
        const ssize_t got = ::read(descriptor, content.data() + total, limit - total);
        if (got < 0 && errno == EINTR)
        {
            continue;
        }
        if (got < 0)
        {
            ok = false;
            break;
        }
        if (got == 0)
        {
            break;
        }
        total += static_cast<std::size_t>(got);
    }
    ::close(descriptor);
    content.resize(total);
    return ok ? ReadOutcome::Read : ReadOutcome::Failed;
}

String Trim(const std::string& text)
{
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
    {
        return String();
    }
    const auto end = text.find_last_not_of(" \t\r\n");
    return String(text.substr(begin, end - begin + 1));
}

} // namespace

SystemWatchdogRebootCounter::SystemWatchdogRebootCounter(String bootIdFileName) : bootIdFile(std::move(bootIdFileName))
{
}

SystemWatchdogRebootCounter::~SystemWatchdogRebootCounter()
{
    // No PLC state is delivered into a counter being destroyed.
    this->plcStateSubscriber.reset();
    this->StopWaitForResetRebootCounterThread();
    this->waitForResetRebootCounterThread.reset();
}

void SystemWatchdogRebootCounter::DoThresholdCheckAndCorrection(RebootCounterSettings& settings) const
{
    if (settings.levelReady >= settings.levelSafe)
    {
        settings.levelReady = 2;
        settings.levelSafe = 4;
        const char* name = "DoThresholdCheckAndCorrection";
        LogFormat(log, LogLevel::Info,
            "{0} found implausible values for RebootCounterSettings threshold values, going to defaults: ", name);
        LogFormat(log, LogLevel::Info, "{0} settings.levelReady: {1:d}", name, settings.levelReady);
        LogFormat(log, LogLevel::Info, "{0} settings.levelSafe:  {1:d}", name, settings.levelSafe);
    }
}

void SystemWatchdogRebootCounter::Setup(SystemWatchdogDeviceAccess* access, RebootCounterSettings settings)
{
    if (settings.resetTimeMinutes > SystemWatchdogSettings::maxResetTimeMinutes)
    {
        // 60000 x minutes would wrap the 32-bit millisecond count.
        throw Commons::InvalidConfigException("RebootCounterResetTimeMinutes {0} exceeds the maximum of {1} minutes",
            settings.resetTimeMinutes, SystemWatchdogSettings::maxResetTimeMinutes);
    }
    this->DoThresholdCheckAndCorrection(settings);
    this->rebootCounterFileName = settings.fileName;
    this->levelReady = settings.levelReady;
    this->levelSafe = settings.levelSafe;
    this->resetTimeMinutes = settings.resetTimeMinutes;
    this->deviceAccess = access;
    this->resetTimeInMilliseconds = 60000u * this->resetTimeMinutes;
}

void SystemWatchdogRebootCounter::Init()
{
    auto subscriber = std::make_unique<Nm::NotificationSubscriber>(plcStateNotificationName);
    subscriber->NotificationReceived.Add(
        Nm::NotificationSubscriber::Handler(this, &SystemWatchdogRebootCounter::OnPlcStateChangedNotification));
    this->plcStateSubscriber = std::move(subscriber);
}

String SystemWatchdogRebootCounter::ReadBootId() const
{
    std::string content;
    if (ReadSmallFile(this->bootIdFile, 128, content) != ReadOutcome::Read)
    {
        return String();
    }
    return Trim(content);
}

bool SystemWatchdogRebootCounter::TryGetDecisionOfThisBoot(const String& bootId, bool& watchdogCaused) const
{
    std::string content;
    if (bootId.empty() ||
        ReadSmallFile(this->rebootCounterFileName + bootMarkerSuffix, 256, content) != ReadOutcome::Read)
    {
        return false;
    }
    std::istringstream lines(content);
    std::string storedId;
    std::string decision;
    if (!(lines >> storedId >> decision) || String(storedId) != bootId || (decision != "0" && decision != "1"))
    {
        return false;
    }
    watchdogCaused = decision == "1";
    return true;
}

void SystemWatchdogRebootCounter::StoreDecisionOfThisBoot(const String& bootId, bool watchdogCaused) const
{
    if (bootId.empty())
    {
        return;
    }
    const std::string text = bootId.GetStdString() + " " + (watchdogCaused ? "1" : "0") + "\n";
    try
    {
        Commons::Io::File::WriteAllAtomic(
            this->rebootCounterFileName + bootMarkerSuffix, std::vector<std::uint8_t>(text.begin(), text.end()), true);
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Error, "{0} cant store the decided boot: {1}", "CheckIfCurrentStartupIsWatchdogCaused",
            e.GetMessage());
    }
}

bool SystemWatchdogRebootCounter::CheckIfCurrentStartupIsWatchdogCaused()
{
    const String bootId = this->ReadBootId();
    bool watchdogCaused = false;
    if (this->TryGetDecisionOfThisBoot(bootId, watchdogCaused))
    {
        // This boot was counted already: the count in the file stands.
        LogFormat(log, LogLevel::Info, "{0} start-up of boot {1} was decided already", "CheckIfCurrentStartupIsWatchdogCaused",
            bootId);
        this->rebootCounterValue = 0;
        this->ReadRebootCounterFromFile();
        return watchdogCaused;
    }
    this->rebootCounterValue = 0;
    if (!this->IsRebootThroughHwWatchdog())
    {
        this->WriteRebootCounterToFile();
        this->StoreDecisionOfThisBoot(bootId, false);
        return false;
    }
    LogFormat(log, LogLevel::Warning, "last reboot caused by hardware watchdog");
    this->ReadRebootCounterFromFile();
    const std::uint32_t value = this->rebootCounterValue.load();
    // The count stops at its largest value instead of wrapping to 0.
    if (value != std::numeric_limits<std::uint32_t>::max())
    {
        this->rebootCounterValue = value + 1;
    }
    this->WriteRebootCounterToFile();
    this->StoreDecisionOfThisBoot(bootId, true);
    return true;
}

bool SystemWatchdogRebootCounter::IsRebootThroughHwWatchdog()
{
    unsigned int status = 0;
    if (this->deviceAccess == nullptr || !this->deviceAccess->GetWatchdogDeviceBootstatus(status))
    {
        LogFormat(log, LogLevel::Error, "error reading bootStatus, handle that like a watchdog is occured");
        return true;
    }
    return status != 0;
}

bool SystemWatchdogRebootCounter::ReadRebootCounterFromFile()
{
    const char* name = "ReadRebootCounterFromFile";
    std::string content;
    // One byte more than the value: a longer file is as wrong as a shorter one.
    const ReadOutcome outcome = ReadSmallFile(this->rebootCounterFileName, 5, content);
    if (outcome == ReadOutcome::NotOpened)
    {
        LogFormat(log, LogLevel::Error, "{0} cant open reboot counter file {1}", name, this->rebootCounterFileName);
        return false;
    }
    if (outcome == ReadOutcome::Failed || content.size() != 4)
    {
        // A partial file gives no value; the count keeps what it holds.
        LogFormat(log, LogLevel::Error, "{0} error reading reboot counter file: {1}", name, this->rebootCounterFileName);
        return false;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(content.data());
    const std::uint32_t value = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
                                (static_cast<std::uint32_t>(bytes[2]) << 16) |
                                (static_cast<std::uint32_t>(bytes[3]) << 24);
    this->rebootCounterValue = value;
    LogFormat(log, LogLevel::Debug, "{0} succeeded reading reboot counter file: {1} rebootCounterValue: {2}", name,
        this->rebootCounterFileName, value);
    return true;
}

bool SystemWatchdogRebootCounter::WriteRebootCounterToFile() const
{
    const char* name = "WriteRebootCounterToFile";
    const std::uint32_t value = this->rebootCounterValue.load();
    const std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    try
    {
        // Temporary file, flush, rename, flush of the folder: a power loss
        // leaves the old count or the new one, never a torn or empty file.
        Commons::Io::File::WriteAllAtomic(this->rebootCounterFileName, bytes, true);
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Error, "{0} error writing reboot counter file: {1}", name, this->rebootCounterFileName);
        LogFormat(log, LogLevel::Debug, "{0}: {1}", name, e.GetMessage());
        return false;
    }
    LogFormat(log, LogLevel::Debug, "{0} succeeded writing reboot counter file: {1} rebootCounterValue: {2}", name,
        this->rebootCounterFileName, value);
    return true;
}

bool SystemWatchdogRebootCounter::GetPlcState(PlcState& state)
{
    state = static_cast<PlcState>(this->plcState.load());
    return true;
}

void SystemWatchdogRebootCounter::OnPlcStateChangedNotification(const Nm::Notification& notification)
{
    const Nm::GenericPayload payload(notification);
    std::uint32_t newState = 0;
    payload.GetFieldValue(2).CopyTo(newState);
    this->plcState = newState;
    LogFormat(log, LogLevel::Debug, "{0}: called - newPlcState: {1}", "OnPlcStateChangedNotification", newState);
}

void SystemWatchdogRebootCounter::StartWaitForResetRebootCounterThread()
{
    Commons::Threading::ThreadSettings settings;
    settings.Name = threadName;
    this->waitForResetRebootCounterThread.reset();
    this->waitForResetRebootCounterThread = std::make_unique<Commons::Threading::Thread>(
        Commons::Threading::Thread::Runner(this, &SystemWatchdogRebootCounter::WaitForResetRebootCounterThreadBody),
        nullptr, settings);
    this->waitForResetRebootCounterThread->Start();
}

void SystemWatchdogRebootCounter::StopWaitForResetRebootCounterThread()
{
    {
        std::lock_guard<std::mutex> lock(this->stopMutex);
        this->stopRequested = true;
    }
    this->stopSignal.notify_all();
    if (this->waitForResetRebootCounterThread && this->waitForResetRebootCounterThread->IsJoinable())
    {
        this->waitForResetRebootCounterThread->Join();
    }
}

bool SystemWatchdogRebootCounter::WaitFor(std::chrono::milliseconds duration)
{
    std::unique_lock<std::mutex> lock(this->stopMutex);
    // A stop wakes the wait at once instead of after the poll interval.
    return !this->stopSignal.wait_for(lock, duration, [this] { return this->stopRequested.load(); });
}

void SystemWatchdogRebootCounter::WaitForResetRebootCounterThreadBody(void*)
{
    const char* name = "WaitForResetRebootCounterThreadBody";
    this->resetThreadRunning = true;
    LogFormat(log, LogLevel::Trace, "Kiv.System.Watchdog.WaitForResetRebootCounterThread started");
    bool running = false;
    while (!this->stopRequested && !running)
    {
        PlcState state{};
        if (!this->GetPlcState(state))
        {
            LogFormat(log, LogLevel::Debug, "{0} cant read plc state", name);
        }
        else if ((static_cast<std::uint32_t>(state) & plcStateMask) == plcStateRunning)
        {
            running = true;
            break;
        }
        else
        {
            LogFormat(log, LogLevel::Trace, "{0} still waiting for running", name);
        }
        this->WaitFor(std::chrono::milliseconds(this->pollIntervalMilliseconds));
    }
    if (running)
    {
        LogFormat(log, LogLevel::Debug, "{0} plc in running now, going to sleep for resetTimeInMilliseconds", name);
        while (!this->stopRequested)
        {
            if (!this->WaitFor(std::chrono::milliseconds(countdownStepMilliseconds)))
            {
                break;
            }
            if (this->resetTimeInMilliseconds <= countdownStepMilliseconds)
            {
                this->rebootCounterValue = 0;
                this->WriteRebootCounterToFile();
                this->stopRequested = true;
                LogFormat(log, LogLevel::Info, "{0} reboot counter resetted, more than {1} minutes in run mode", name,
                    this->resetTimeMinutes);
            }
            else
            {
                this->resetTimeInMilliseconds -= countdownStepMilliseconds;
            }
        }
    }
    LogFormat(log, LogLevel::Trace, "{0} leaving", name);
    this->resetThreadRunning = false;
}

} // namespace Kiv::System::Watchdog::Internal
