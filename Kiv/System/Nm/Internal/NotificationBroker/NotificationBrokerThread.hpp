#pragma once

#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Threading/Mutex.hpp"
#include "Kiv/System/Commons/Threading/Thread.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationDispatcherRepository.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationDispatchingRepository.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationNameRepository.hpp"
#include "Kiv/System/Nm/Internal/ThreadSafeQueue.hpp"
#include "Kiv/System/Nm/Internal/WorkerGate.hpp"
#include "Kiv/System/Nm/Notification.hpp"
#include "Kiv/System/Nm/NotificationDispatcherId.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace Kiv::System::Nm::Internal::NotificationBroker
{

// The thread "NotificationBrokerThread": the one consumer of the broker's
// queue. For each notification it finds the dispatchers that want its name or
// a name above it and calls each one's dispatcher service in ascending
// dispatcher id order, one notification and one dispatcher at a time, holding
// no broker lock while it calls.
//
// Each dispatcher is served independently: a dispatcher that fails (its
// process gone, its subscriber throwing, its entry outliving it) is logged and
// the notification still goes to the dispatchers after it.
//
// Stopping is bounded: the end marker goes behind the queued notifications
// whatever the queue's fill; a thread that never started is not waited for
// (what it would have distributed is discarded), and a running one
// distributes what was queued before the stop until the drain time runs out,
// then discards the rest. A dispatcher call in progress is waited for up to a
// grace time; a call that does not return by then is left behind (see
// WorkerGate): the stop reports it and returns, and the thread, once back
// from the call, ends without touching this object or the broker.
//
// The repositories and the queue belong to the broker and must outlive this
// object.
class NotificationBrokerThread : private Commons::Diagnostics::Logging::Loggable<NotificationBrokerThread>
{
public:
    using Queue = ThreadSafeQueue<Notification>;
    using Clock = std::chrono::steady_clock;

    static constexpr const char* threadName = "NotificationBrokerThread";
    // What a stop grants the distribution of the notifications queued before
    // it; the whole notification manager has to go down in about 2 s.
    static constexpr std::chrono::milliseconds DefaultDrainTime{1000};

    NotificationBrokerThread(const NotificationNameRepository& notificationNames,
        const NotificationDispatcherRepository& dispatcherRepository,
        const NotificationDispatchingRepository& dispatchTable, Queue& queue,
        std::chrono::milliseconds drainTime = DefaultDrainTime);
    // Stops the thread.
    virtual ~NotificationBrokerThread();

    NotificationBrokerThread(const NotificationBrokerThread&) = delete;
    NotificationBrokerThread& operator=(const NotificationBrokerThread&) = delete;

    // Starts distributing; nothing after the first call, or after a stop.
    void Start();
    bool IsStarted() const;

    // The thread body; the argument is not used.
    void DispatchNotifications(void* argument);

    // Ends the thread and waits for it; nothing after the first call.
    void StopNotificationBrokerThread();

    // Notifications that a stop took out of the queue without distributing
    // them.
    std::uint64_t GetNumberOfDiscardedNotifications() const;

private:
    // Matches one notification and hands it to each dispatcher; the gate is
    // open during each dispatcher call.
    void Dispatch(const Notification& notification, WorkerGate::Hold& hold);
    void DispatchTo(NotificationDispatcherId dispatcherId, const Notification& notification,
        const std::vector<NotificationNameId>& notificationNameIds, WorkerGate::Hold& hold);
    bool IsDrainTimeOver() const;
    void OnDiscarded(std::uint64_t count, const char* reason);

    const NotificationNameRepository& notificationNames;
    const NotificationDispatcherRepository& dispatcherRepository;
    const NotificationDispatchingRepository& dispatchTable;
    Queue& queue;
    const std::chrono::milliseconds drainTime;

    // Guards started and stopped against a start racing a stop.
    mutable Commons::Threading::Mutex lifecycleMutex{false};
    bool started = false;
    bool stopped = false;
    // Ticks of Clock after which queued notifications are discarded; the
    // largest value while no stop is under way.
    std::atomic<Clock::rep> drainDeadline;
    std::atomic<std::uint64_t> discarded{0};

    // Held by the thread body for its run.
    WorkerGate gate;

    // Last: it is stopped before the members its body uses go. Handed to the
    // gate, never joined, when its body was left behind in a call.
    std::unique_ptr<Commons::Threading::Thread> thread;
};

} // namespace Kiv::System::Nm::Internal::NotificationBroker
