#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/DateTime.hpp"
#include "Kiv/System/Nm/Future.hpp"
#include "Kiv/System/Nm/NonBlockingNotificationRegistration3ArgumentsBufferBase.hpp"
#include "Kiv/System/Nm/NonBlockingNotificationSendingAdapter.hpp"
#include "Kiv/System/Nm/NotificationId.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"
#include "Kiv/System/Nm/PayloadTypeId.hpp"
#include "Kiv/System/Nm/Severity.hpp"

#include <memory>

namespace Kiv::System::Nm
{

// The non-template core of a non-blocking registration: the name id, the
// adapter to the notification manager, the future of the last send and of
// the unregistration, and the state
//   0 created, 1 registered, 2 a send was queued, 3 unregistration queued.
//
// All sends of one registration share one future state: each accepted send
// marks it pending again when it is queued, so every future it returned shows
// the outcome of the latest send. The state's generations make that safe
// while the sending thread still completes an earlier send on it: that late
// completion is dropped (see FutureBase).
//
// Used by one thread at a time. A registration that was moved from has no
// Impl: Register, Unregister, IsReadyToSend and IsCompleted then do nothing
// and answer false; the other operations raise InvalidOperationException.
class NonBlockingNotificationRegistration3Base
{
public:
    using ArgumentsBufferPointer = std::shared_ptr<NonBlockingNotificationRegistration3ArgumentsBufferBase>;
    using InsertResult = NonBlockingNotificationRegistration3ArgumentsBufferBase::InsertResult;
    using CreatePayloadRawFunction = NonBlockingNotificationSendingAdapter::CreatePayloadRawFunction;

    // Without adapter: never ready to send.
    NonBlockingNotificationRegistration3Base();
    explicit NonBlockingNotificationRegistration3Base(std::unique_ptr<NonBlockingNotificationSendingAdapter> adapter);
    NonBlockingNotificationRegistration3Base(NonBlockingNotificationRegistration3Base&& other) noexcept;
    NonBlockingNotificationRegistration3Base& operator=(NonBlockingNotificationRegistration3Base&& other) noexcept;
    // Frees futures and adapter; does not unregister.
    ~NonBlockingNotificationRegistration3Base();

    NonBlockingNotificationRegistration3Base(const NonBlockingNotificationRegistration3Base&) = delete;
    NonBlockingNotificationRegistration3Base& operator=(const NonBlockingNotificationRegistration3Base&) = delete;

    bool HasImpl() const noexcept { return this->impl != nullptr; }

    // Blocking; the adapter's failures pass on. Nothing without adapter.
    void Register(
        const String& notificationName, const String& senderName, Severity severity, PayloadTypeId payloadTypeId);
    // Queues the unregistration and lets the adapter go: no further send.
    void Unregister();
    bool IsReadyToSend() const;
    // True when the last queued operation has completed (or none was queued).
    bool IsCompleted() const;

    NotificationNameId GetNotificationNameIdInternal() const;
    const Future<NotificationId>& GetFutureNotificationId() const;
    // Callers' copies keep the old state.
    void ResetFutureNotificationId();
    // The id of the last completed send; raises the "no value" exception
    // while none completed, or the carried failure of a failed send.
    NotificationId GetLastNotificationId() const;
    const Future<void>& GetFutureUnregistration() const;

    // Queues a send whose arguments wait in the slot of the insert result;
    // without a slot, the future of the last send becomes a new invalid one.
    void SendNotificationInternal(const DateTime& timestamp, const ArgumentsBufferPointer& argumentsBuffer,
        InsertResult insertResult, CreatePayloadRawFunction createPayload);

private:
    struct Impl;

    Impl& GetImpl() const;

    std::unique_ptr<Impl> impl;
};

} // namespace Kiv::System::Nm
