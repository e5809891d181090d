#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationBrokerThread.hpp"

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Commons/Threading/ThreadSettings.hpp"
#include "Kiv/System/Nm/Services/Internal/INotificationDispatcherService.hpp"

#include <cxxabi.h>

#include <exception>
#include <limits>
#include <memory>
#include <mutex>

namespace Kiv::System::Nm::Internal::NotificationBroker
{

using Commons::Diagnostics::Logging::LogFormat;
using Commons::Diagnostics::Logging::LogLevel;
using Commons::Threading::Mutex;
using Commons::Threading::Thread;
using Commons::Threading::ThreadSettings;

namespace
{

constexpr NotificationBrokerThread::Clock::rep noDeadline =
    std::numeric_limits<NotificationBrokerThread::Clock::rep>::max();

// After the drain time, how long a stop waits for a dispatcher call in
// progress before it reports that it is still waiting.
constexpr std::chrono::milliseconds callInProgressGrace{250};

ThreadSettings CreateThreadSettings()
{
    ThreadSettings settings;
    settings.Name = NotificationBrokerThread::threadName;
    settings.Priority = 0;
    settings.CpuAffinity = 0;
    settings.StackSize = 0;
    return settings;
}

// Logs the exception being handled; called inside a catch block.
void LogDispatchFailure(Commons::Diagnostics::Logging::Internal::LogAdapter& log)
{
    try
    {
        throw;
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Error, "Caught exception during notification dispatch: {0}", e.ToString());
    }
    catch (const std::exception& e)
    {
        LogFormat(log, LogLevel::Error, "Caught exception during notification dispatch: {0}", e.what());
    }
    catch (...)
    {
        LogFormat(log, LogLevel::Error, "Caught unknown exception during notification dispatch.");
    }
}

} // namespace

NotificationBrokerThread::NotificationBrokerThread(const NotificationNameRepository& notificationNames,
    const NotificationDispatcherRepository& dispatcherRepository,
    const NotificationDispatchingRepository& dispatchTable, Queue& queue, std::chrono::milliseconds drainTime)
    : notificationNames(notificationNames),
      dispatcherRepository(dispatcherRepository),
      dispatchTable(dispatchTable),
      queue(queue),
      drainTime(drainTime),
      drainDeadline(noDeadline),
      thread(std::make_unique<Thread>(
          Thread::Runner(this, &NotificationBrokerThread::DispatchNotifications), nullptr, CreateThreadSettings()))
{
}

NotificationBrokerThread::~NotificationBrokerThread()
{
    try
    {
        this->StopNotificationBrokerThread();
    }
    catch (...)
    {
        LogDispatchFailure(log);
    }
}

void NotificationBrokerThread::Start()
{
    std::lock_guard<Mutex> guard(this->lifecycleMutex);
    if (this->started || this->stopped)
    {
        return;
    }
    this->thread->Start();
    this->started = true;
}

bool NotificationBrokerThread::IsStarted() const
{
    std::lock_guard<Mutex> guard(this->lifecycleMutex);
    return this->started;
}

// The cancellation of a thread unwinds with an exception without object, so
// the reference of its catch clause is bound to null: not a fault.
__attribute__((no_sanitize("null"))) void NotificationBrokerThread::DispatchNotifications(void*)
{
    try
    {
        WorkerGate::Hold hold(this->gate);
        std::uint64_t discardedHere = 0;
        for (;;)
        {
            try
            {
                const std::shared_ptr<Notification> notification = this->queue.WaitAndPop();
                if (notification == nullptr)
                {
                    break;
                }
                if (this->IsDrainTimeOver())
                {
                    ++discardedHere;
                    continue;
                }
                this->Dispatch(*notification, hold);
            }
            catch (abi::__forced_unwind&)
            {
                throw;
            }
            catch (const WorkerGate::Abandoned&)
            {
                throw;
            }
            catch (...)
            {
                LogDispatchFailure(log);
            }
        }
        if (discardedHere != 0)
        {
            this->OnDiscarded(discardedHere, "the time for distributing them ran out");
        }
    }
    catch (const WorkerGate::Abandoned&)
    {
        // The stop has gone on without this thread: nothing of this object
        // may be touched any more.
    }
}

void NotificationBrokerThread::StopNotificationBrokerThread()
{
    bool wasStarted = false;
    {
        std::lock_guard<Mutex> guard(this->lifecycleMutex);
        if (this->stopped)
        {
            return;
        }
        this->stopped = true;
        wasStarted = this->started;
    }
    if (!wasStarted)
    {
        // Nobody would ever make room or take the end marker.
        const std::size_t cleared = this->queue.Clear();
        if (cleared != 0)
        {
            this->OnDiscarded(cleared, "dispatching was never started");
        }
        return;
    }
    const Clock::time_point deadline = Clock::now() + this->drainTime;
    this->drainDeadline.store(deadline.time_since_epoch().count());
    this->queue.PushEndMarker();
    if (!this->gate.WaitFinished(deadline + callInProgressGrace))
    {
        // Inside a dispatcher call (a subscriber that blocks, a process that
        // does not answer): it is left behind rather than waited for.
        if (this->gate.Abandon(callInProgressGrace))
        {
            LogFormat(log, LogLevel::Error,
                "{0} has not ended {1} ms after the stop; left behind in the dispatcher call in progress", threadName,
                (this->drainTime + callInProgressGrace).count());
            this->gate.KeepAbandoned(std::move(this->thread));
            return;
        }
        LogFormat(log, LogLevel::Error, "{0} has not ended {1} ms after the stop; waiting for it", threadName,
            (this->drainTime + callInProgressGrace).count());
    }
    if (this->thread->IsJoinable())
    {
        this->thread->Join();
    }
}

std::uint64_t NotificationBrokerThread::GetNumberOfDiscardedNotifications() const
{
    return this->discarded.load();
}

void NotificationBrokerThread::Dispatch(const Notification& notification, WorkerGate::Hold& hold)
{
    // A failure here (an unknown name id) ends this notification only.
    const std::vector<NotificationNameId> matchingIds =
        this->notificationNames.GetMatchingIds(notification.GetNotificationNameId());
    const NotificationDispatchingRepository::Matches matches = this->dispatchTable.GetMatches(matchingIds);
    for (const auto& [dispatcherId, notificationNameIds] : matches)
    {
        // One failing dispatcher must not cost the others the notification.
        try
        {
            this->DispatchTo(dispatcherId, notification, notificationNameIds, hold);
        }
        catch (abi::__forced_unwind&)
        {
            throw;
        }
        catch (const WorkerGate::Abandoned&)
        {
            throw;
        }
        catch (...)
        {
            LogDispatchFailure(log);
        }
    }
}

void NotificationBrokerThread::DispatchTo(NotificationDispatcherId dispatcherId, const Notification& notification,
    const std::vector<NotificationNameId>& notificationNameIds, WorkerGate::Hold& hold)
{
    // Shared: the service stays alive for this call while it is unregistered.
    const NotificationDispatcherRepository::DispatcherServicePtr service =
        this->dispatcherRepository.GetService(dispatcherId);
    std::vector<std::uint32_t> rawIds;
    rawIds.reserve(notificationNameIds.size());
    for (const NotificationNameId id : notificationNameIds)
    {
        rawIds.push_back(id.GetValue());
    }
    hold.Outside([&] { service->Dispatch(notification, rawIds); });
}

bool NotificationBrokerThread::IsDrainTimeOver() const
{
    const Clock::rep deadline = this->drainDeadline.load();
    return deadline != noDeadline && Clock::now().time_since_epoch().count() >= deadline;
}

void NotificationBrokerThread::OnDiscarded(std::uint64_t count, const char* reason)
{
    this->discarded.fetch_add(count);
    LogFormat(log, LogLevel::Warning, "{0}: discarded {1} queued notification(s) at the stop: {2}", threadName,
        count, reason);
}

} // namespace Kiv::System::Nm::Internal::NotificationBroker
