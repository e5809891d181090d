#include "Kiv/System/Commons/Diagnostics/TraceController.hpp"

#include <exception>

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/Configuration/PlaceholderExpression.hpp"
#include "Kiv/System/Commons/Diagnostics/Internal/TracesCircularBufferSaver.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Ve/ITraceControllerService.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

namespace Kiv::System::Commons::Diagnostics
{

namespace
{

using Logging::LogFormat;
using Logging::LogLevel;

} // namespace

TraceController::TraceController()
    : delayTimer(defaultDelayTimerInterval, delayTimerName, 0, 0)
{
    this->service.reset(Ve::Internal::ServiceFactory::GetInstance().CreateTraceController());
    if (this->service)
    {
        this->delayTimer.Elapsed.Add(Chrono::TimerElapsedEvent::Delegate(this, &TraceController::RunTraceSavingTimer));
    }
}

TraceController::~TraceController()
{
    if (this->service)
    {
        // Returns once a run in progress has ended: the service stays until then.
        this->delayTimer.Elapsed.Remove(Chrono::TimerElapsedEvent::Delegate(this, &TraceController::RunTraceSavingTimer));
        this->service.reset();
    }
}

bool TraceController::IsSessionDaemonAlive() const
{
    return this->service ? this->service->IsSessionDaemonAlive() : false;
}

bool TraceController::LoadSessionConfiguration(const String& sessionName, const String& configurationLocation)
{
    return this->service ? this->service->LoadSessionConfiguration(sessionName, configurationLocation) : false;
}

std::vector<String> TraceController::ListSessions()
{
    return this->service ? this->service->ListSessions() : std::vector<String>();
}

bool TraceController::StopSession(const String& sessionName)
{
    return this->service ? this->service->StopSession(sessionName) : false;
}

bool TraceController::DestroySession(const String& sessionName)
{
    return this->service ? this->service->DestroySession(sessionName) : false;
}

bool TraceController::IsSessionInSnapshotMode(const String& sessionName)
{
    return this->service ? this->service->IsSessionInSnapshotMode(sessionName) : false;
}

bool TraceController::IsSessionEnabled(const String& sessionName)
{
    return this->service ? this->service->IsSessionEnabled(sessionName) : false;
}

bool TraceController::RecordSessionSnapshot(const String& sessionName)
{
    return this->service ? this->service->RecordSessionSnapshot(sessionName) : false;
}

bool TraceController::IsSessionLoaded(const String& sessionName)
{
    if (!this->service)
    {
        return false;
    }
    for (const String& name : this->service->ListSessions())
    {
        if (name == sessionName)
        {
            return true;
        }
    }
    return false;
}

bool TraceController::StartSession(const String& sessionName)
{
    if (!this->service)
    {
        return false;
    }
    if (!this->providerLoaded)
    {
        LogFormat(log, LogLevel::Error, "cannot start session {0}, TracepointLib must be loaded", sessionName);
        throw InvalidOperationException("TracepointLib must be loaded before starting a trace session ");
    }
    return this->service->StartSession(sessionName);
}

void TraceController::LoadTracepointLibrary()
{
    String path;
    if (!Configuration::PlaceholderExpression().TryResolve(tracepointLibraryPath, path))
    {
        throw InvalidConfigException("Could not resolve path to tracepoint library.");
    }
    if (this->providerLoaded)
    {
        throw InvalidOperationException("TracepointLib is already loaded");
    }
    this->tracepointLibrary.Load(path);
    this->providerLoaded = true;
}

void TraceController::UnloadTracepointLibrary()
{
    for (const String& name : this->ListSessions())
    {
        if (this->IsSessionEnabled(name))
        {
            throw InvalidOperationException("All lttng trace sessions must be stopped before unloading TracepointLib ");
        }
    }
    this->tracepointLibrary.Unload();
    this->providerLoaded = false;
}

void TraceController::SetTracesSavingConfigs(const String& triggerSessionName, const String& savingDirectory,
                                             const std::uint32_t& maxSavingSize, const std::uint32_t& savingDelay)
{
    // The interval is kept in microseconds in 32 bits: a longer delay would
    // wrap to a shorter one.
    if (savingDelay > maxSavingDelay)
    {
        throw ArgumentOutOfRangeException("Traces saving delay {0} ms is out of range, the maximum is {1} ms",
                                          savingDelay, maxSavingDelay);
    }
    const std::lock_guard<std::mutex> guard(this->configLock);
    this->delayTimer.SetInterval(savingDelay * 1000u);
    this->triggerSessionName = triggerSessionName;
    this->savingDirectory = savingDirectory;
    this->maxSavingSize = maxSavingSize;
    this->savingDelay = savingDelay;
}

bool TraceController::TriggerSavingTraceOutputs(const bool& restartSession)
{
    if (!this->service)
    {
        return false;
    }
    if (this->savingTriggered.exchange(true))
    {
        LogFormat(log, LogLevel::Debug, "Traces Saving Trigger called, but trigger session is already started");
        return false;
    }
    // The flag is this caller's now: every way out that starts no run gives
    // it back, a failure included, or no trigger would be accepted again.
    try
    {
        String sessionName;
        {
            const std::lock_guard<std::mutex> guard(this->configLock);
            sessionName = this->triggerSessionName;
        }
        if (!this->IsSessionLoaded(sessionName))
        {
            LogFormat(log, LogLevel::Debug, "Traces Saving Trigger called, but trigger session is not started");
            this->savingTriggered = false;
            return false;
        }
        this->restartSession = restartSession;
        if (this->delayTimer.IsRunning())
        {
            this->savingTriggered = false;
            return false;
        }
        std::uint32_t intervalUs = 0;
        {
            const std::lock_guard<std::mutex> guard(this->configLock);
            intervalUs = this->delayTimer.GetInterval();
        }
        LogFormat(log, LogLevel::Info, "Traces Saving Trigger called. Starting traces saving with delay timeout = {0} ms",
                  intervalUs / 1000);
        // The timer's first call comes right at its start and is let pass;
        // the next one comes one interval after the start, so no earlier than
        // this.
        const Clock::time_point due = Clock::now() + std::chrono::microseconds(intervalUs);
        this->savingDue = due.time_since_epoch().count();
        this->delayTimer.Start();
        return true;
    }
    catch (...)
    {
        this->savingTriggered = false;
        throw;
    }
}

void TraceController::RunTraceSavingTimer()
{
    if (Clock::now().time_since_epoch().count() < this->savingDue)
    {
        return;
    }
    SavingConfiguration configuration;
    {
        const std::lock_guard<std::mutex> guard(this->configLock);
        configuration = SavingConfiguration{this->triggerSessionName, this->savingDirectory, this->maxSavingSize};
    }
    bool sessionStopped = false;
    try
    {
        this->SaveTraceOutputs(configuration, sessionStopped);
    }
    catch (...)
    {
        LogRunFailure();
    }
    // A run that fails after stopping the session must not leave tracing off:
    // later faults would find nothing to save.
    if (sessionStopped)
    {
        this->StartStoppedSession(configuration.triggerSessionName);
    }
    try
    {
        this->delayTimer.Stop();
    }
    catch (...)
    {
        LogRunFailure();
    }
    this->savingTriggered = false;
}

void TraceController::SaveTraceOutputs(const SavingConfiguration& configuration, bool& sessionStopped)
{
    const String& sessionName = configuration.triggerSessionName;
    Internal::TracesCircularBufferSaver saver(configuration.savingDirectory, configuration.maxSavingSize);
    const bool snapshotMode = this->service->IsSessionInSnapshotMode(sessionName);
    // A snapshot is recorded into an output of its own inside the saving
    // directory, never into the session's configured one: that one (by default
    // in the daemon's home) can be neither cleared nor deleted from here, so
    // old snapshots piled up in it and were copied again at every trigger.
    const String snapshotOutput = Internal::TracesCircularBufferSaver::GetSnapshotOutput(configuration.savingDirectory);
    const std::vector<String> outputs =
        snapshotMode ? std::vector<String>{snapshotOutput} : this->service->ListSessionOutputs(sessionName);
    saver.PrepareTracesSaving(sessionName, outputs, snapshotMode);

    const bool restart = this->restartSession;
    if (restart)
    {
        LogFormat(log, LogLevel::Debug, "Traces Saving Trigger - Stopping Session {0}", sessionName);
        sessionStopped = this->service->StopSession(sessionName);
    }
    if (snapshotMode)
    {
        LogFormat(log, LogLevel::Debug,
                  "Traces Saving Trigger - Session {0} is in Snapshot mode, Snapshot will be recorded", sessionName);
        if (!this->service->RecordSessionSnapshot(sessionName, snapshotOutput))
        {
            LogFormat(log, LogLevel::Error, "Traces Saving Trigger - Failed to recorde snapshot for Session {0}",
                      sessionName);
            return;
        }
    }
    if (saver.SaveSessionsOutputs())
    {
        LogFormat(log, LogLevel::Info, "Traces Saving Trigger - Successfully saved trace output for session {0}",
                  sessionName);
    }
    else
    {
        LogFormat(log, LogLevel::Error, "Traces Saving Trigger -Failed to save trace output for session {0}",
                  sessionName);
    }
    if (restart)
    {
        LogFormat(log, LogLevel::Debug, "Traces Saving Trigger - Starting Session {0}", sessionName);
        // A start that fails is not tried a second time.
        sessionStopped = false;
        this->service->StartSession(sessionName);
    }
}

void TraceController::StartStoppedSession(const String& sessionName)
{
    try
    {
        LogFormat(log, LogLevel::Debug, "Traces Saving Trigger - Starting Session {0}", sessionName);
        this->service->StartSession(sessionName);
    }
    catch (...)
    {
        LogRunFailure();
    }
}

void TraceController::LogRunFailure() noexcept
{
    // Nothing may leave the timer thread, a failing log call included.
    try
    {
        try
        {
            throw;
        }
        catch (const Kiv::Exception& e)
        {
            LogFormat(log, LogLevel::Error, "Traces Saving Trigger - Exception occurs: {0}", e.GetMessage());
        }
        catch (const std::exception& e)
        {
            LogFormat(log, LogLevel::Error, "Traces Saving Trigger - Exception occurs: {0}", e.what());
        }
        catch (...)
        {
            LogFormat(log, LogLevel::Error, "Traces Saving Trigger - Unknown Exception occured");
        }
    }
    catch (...)
    {
    }
}

} // namespace Kiv::System::Commons::Diagnostics
