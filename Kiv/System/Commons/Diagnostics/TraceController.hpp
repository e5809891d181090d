#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Chrono/Timer.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Runtime/SharedLibrary.hpp"

namespace Kiv::System::Ve
{
class ITraceControllerService;
}

namespace Kiv::System::Commons::Diagnostics
{

// The process's control of LTTng tracing (held as Kiv::Singleton<
// TraceController>): it loads the provider library of the system's
// tracepoints, forwards session control to the operating-system layer, and
// runs the trace-saving trigger. A component that detects a fault calls
// TriggerSavingTraceOutputs; after the configured delay the trigger session's
// output is saved into a time-stamped directory of a bounded saving area,
// optionally with the session stopped while it is saved.
//
// Without a trace-controller service (the layer gave none) every session
// operation answers false or an empty list and no saving is ever triggered.
//
// Threads: the session operations may be called from any thread; lttng-ctl
// and the session daemon serialise them. A trigger may come from any thread;
// the saving runs on the delay timer's thread. `configLock` guards the
// saving configuration (session name, saving directory, maximum size, the
// timer's interval); the run takes a copy at its start. The flags are atomics.
class TraceController : private Logging::Loggable<TraceController>
{
public:
    static constexpr const char* tracepointLibraryPath =
        "$KIV_PATH_BINARY_DIR$/libKiv.System.Commons.TracepointLib.so";
    static constexpr const char* delayTimerName = "timer_StoreSessionTraceData";
    // Microseconds, until SetTracesSavingConfigs sets the delay.
    static constexpr std::uint32_t defaultDelayTimerInterval = 2000000;
    // The largest delay (ms) whose interval in microseconds fits the timer.
    static constexpr std::uint32_t maxSavingDelay = std::numeric_limits<std::uint32_t>::max() / 1000;

    // Raises the singleton errors of the application domain without a service
    // factory.
    TraceController();
    // Waits for a saving run in progress.
    ~TraceController();

    TraceController(const TraceController&) = delete;
    TraceController& operator=(const TraceController&) = delete;

    // Forwarded to the service; its results and exceptions pass through.
    bool IsSessionDaemonAlive() const;
    bool LoadSessionConfiguration(const String& sessionName, const String& configurationLocation);
    std::vector<String> ListSessions();
    bool StopSession(const String& sessionName);
    bool DestroySession(const String& sessionName);
    bool IsSessionInSnapshotMode(const String& sessionName);
    bool IsSessionEnabled(const String& sessionName);
    bool RecordSessionSnapshot(const String& sessionName);

    // Whether a session of exactly that name is listed.
    bool IsSessionLoaded(const String& sessionName);
    // InvalidOperationException "TracepointLib must be loaded before starting
    // a trace session " while the provider library is not loaded.
    bool StartSession(const String& sessionName);

    // InvalidConfigException when the path cannot be resolved,
    // InvalidOperationException when the library is loaded already; the
    // loader's error when it cannot be loaded.
    void LoadTracepointLibrary();
    // InvalidOperationException, keeping the library, while a session is
    // enabled.
    void UnloadTracepointLibrary();

    // Sizes in MiB, the delay in milliseconds. A delay above maxSavingDelay
    // raises ArgumentOutOfRangeException and changes nothing.
    void SetTracesSavingConfigs(const String& triggerSessionName, const String& savingDirectory,
                                const std::uint32_t& maxSavingSize, const std::uint32_t& savingDelay);

    // Requests a saving of the trigger session's output after the delay; true
    // when the delay timer was started. Refused (false) without a service,
    // while a saving is pending or running, and when the trigger session is
    // not loaded. A failure of the session listing or of the timer passes
    // through and leaves the trigger idle.
    bool TriggerSavingTraceOutputs(const bool& restartSession);

private:
    using Clock = std::chrono::steady_clock;

    struct SavingConfiguration
    {
        String triggerSessionName;
        String savingDirectory;
        std::uint32_t maxSavingSize;
    };

    // The delay timer's handler: one saving run.
    void RunTraceSavingTimer();
    // Steps of the run up to the session's restart; sessionStopped tells
    // whether the session is stopped by the run and not started again yet.
    void SaveTraceOutputs(const SavingConfiguration& configuration, bool& sessionStopped);
    // Starts a session that the run stopped and could not start again.
    void StartStoppedSession(const String& sessionName);
    // Logs the exception in flight; called from a catch clause.
    static void LogRunFailure() noexcept;

    std::unique_ptr<Ve::ITraceControllerService> service;
    Runtime::SharedLibrary tracepointLibrary;
    std::uint32_t savingDelay = 0;
    String triggerSessionName;
    String savingDirectory;
    std::uint32_t maxSavingSize = 0;
    Chrono::Timer delayTimer;
    std::atomic<bool> restartSession{false};
    std::atomic<bool> savingTriggered{false};
    std::atomic<bool> providerLoaded{false};
    // The timer calls its handler right at its start as well as after each
    // interval; the run waits for this point of the steady clock
    // (nanoseconds since its epoch), one delay after the trigger.
    std::atomic<Clock::rep> savingDue{0};
    // Guards savingDelay, triggerSessionName, savingDirectory, maxSavingSize
    // and the timer's interval.
    mutable std::mutex configLock;
};

} // namespace Kiv::System::Commons::Diagnostics
