#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/DateTime.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Threading/Thread.hpp"
#include "Kiv/System/Nm/Future.hpp"
#include "Kiv/System/Nm/INonBlockingNotificationSending.hpp"
#include "Kiv/System/Nm/INotificationSending.hpp"
#include "Kiv/System/Nm/IPayload.hpp"
#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/FunctionCallVariant.hpp"
#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/ProxyTrace.hpp"
#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/ThreadSafeRingBuffer.hpp"
#include "Kiv/System/Nm/Internal/WorkerGate.hpp"
#include "Kiv/System/Nm/NotificationId.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"
#include "Kiv/System/Nm/PayloadTypeId.hpp"
#include "Kiv/System/Nm/Severity.hpp"

#include <cstdint>
#include <memory>
#include <utility>
#include <variant>

namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
{

// The non-blocking face of the notification sending of a process: callers put
// calls into a bounded queue under a short lock and get a future back at once;
// the thread "NmNonBlocking" performs them one after the other, in the order
// they were queued, through the blocking sending interface, and completes
// their futures. A full queue refuses a call at once with an invalid future;
// nothing on the caller's side waits or allocates for the queue.
//
// Destruction stops the thread: the call in progress is finished (a send that
// the broker keeps refusing gives up at once, its future failing with
// InvalidOperationException); calls still queued are dropped and their
// futures stay pending. A call inside the sending interface that does not
// return within a bound is left behind (WorkerGate): its future fails once it
// returns, and the thread then ends without touching the proxy.
class Proxy : public INonBlockingNotificationSending,
              private Kiv::System::Commons::Diagnostics::Logging::Loggable<Proxy>
{
public:
    using FieldList = SendNotificationCall::FieldList;
    using CreatePayloadFunction = SendNotificationCallCreatePayloadStdFunction::CreatePayloadFunction;
    using CreatePayloadFunctorArg = SendNotificationCallCreatePayloadRawPointer::CreatePayloadFunctorArg;
    using CreatePayloadRawFunction = SendNotificationCallCreatePayloadRawPointer::CreatePayloadFunction;

    static constexpr const char* threadName = "NmNonBlocking";

    // The sending interface must outlive the proxy. A queue length of 0 gives
    // a proxy that refuses every call.
    Proxy(INotificationSending& sending, std::uint32_t queueLength);
    ~Proxy() override;

    Proxy(const Proxy&) = delete;
    Proxy& operator=(const Proxy&) = delete;

    std::uint32_t GetMaxQueueLength() const;

    Future<NotificationNameId> NonBlockingRegisterNotification(const String& notificationName,
        const String& senderName, Severity severity, PayloadTypeId payloadTypeId) override;
    Future<void> NonBlockingUnregisterNotification(NotificationNameId notificationNameId) override;
    // The call keeps a copy of the fields.
    Future<NotificationId> NonBlockingSendNotification(
        NotificationNameId notificationNameId, const DateTime& timestamp, const FieldList& fields) override;
    // The call keeps a copy of the payload's fields: the payload may go at once.
    Future<NotificationId> NonBlockingSendNotification(
        NotificationNameId notificationNameId, const DateTime& timestamp, const IPayload& payload) override;

    // The same operations completing the caller's future, which they mark
    // pending, or invalid when the queue is full.
    void NonBlockingRegisterNotification(const String& notificationName, const String& senderName,
        Severity severity, PayloadTypeId payloadTypeId, Future<NotificationNameId> future);
    void NonBlockingSendNotification(NotificationNameId notificationNameId, const DateTime& timestamp,
        CreatePayloadFunction createPayload, Future<NotificationId> future);
    void NonBlockingSendNotification(NotificationNameId notificationNameId, const DateTime& timestamp,
        CreatePayloadRawFunction createPayload, CreatePayloadFunctorArg argument, Future<NotificationId> future);
    void NonBlockingUnregisterNotification(NotificationNameId notificationNameId, Future<void> future);

    // Queues a C built from the arguments; an invalid future when the queue
    // is full.
    template <class C, class... Args>
    Future<typename C::result_type> EnqueueCall(Args&&... args)
    {
        ProxyTrace::EnqueueCall();
        FunctionCallVariant call(std::in_place_type<C>, std::forward<Args>(args)...);
        Future<typename C::result_type> future = std::get<C>(call).GetFuture();
        ProxyTrace::CallCreated();
        const bool enqueued = this->queue.TryPush(std::move(call));
        ProxyTrace::CallEnqueued();
        if (enqueued)
        {
            return future;
        }
        return Future<typename C::result_type>();
    }

    // Queues a C built from the caller's future and the arguments; the future
    // becomes invalid when the queue is full.
    template <class C, class... Args>
    void EnqueueCallWithFuture(Future<typename C::result_type> future, Args&&... args)
    {
        ProxyTrace::EnqueueCallWithFuture();
        FunctionCallVariant call(std::in_place_type<C>, std::move(future), std::forward<Args>(args)...);
        ProxyTrace::CallCreated();
        if (!this->queue.TryPush(std::move(call)))
        {
            std::get<C>(call).GetFuture().Clear(false);
        }
        ProxyTrace::CallEnqueued();
    }

    // The body of the sending thread; the argument is not used.
    void Worker(void* argument);
    // Performs one call, pacing the retries of a send on the queue, with the
    // gate open while the sending interface runs.
    void ExecuteTask(const FunctionCallVariant& call, WorkerGate::Hold& hold);

private:
    INotificationSending& sending;
    // Mutable: reading the capacity takes the queue's mutex.
    mutable ThreadSafeRingBuffer<FunctionCallVariant> queue;
    // Held by the worker for its run.
    WorkerGate gate;
    // Handed to the gate, never joined, when the worker was left behind in a call.
    std::unique_ptr<Kiv::System::Commons::Threading::Thread> sendingThread;
};

} // namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
