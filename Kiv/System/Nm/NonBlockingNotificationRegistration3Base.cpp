#include "Kiv/System/Nm/NonBlockingNotificationRegistration3Base.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <utility>

namespace Kiv::System::Nm
{

struct NonBlockingNotificationRegistration3Base::Impl
{
    std::unique_ptr<NonBlockingNotificationSendingAdapter> adapter;
    NotificationNameId notificationNameId;
    Future<NotificationId> futureNotificationId;
    Future<void> futureUnregistration;
    int state = 0;
};

NonBlockingNotificationRegistration3Base::NonBlockingNotificationRegistration3Base() : impl(std::make_unique<Impl>())
{
}

NonBlockingNotificationRegistration3Base::NonBlockingNotificationRegistration3Base(
    std::unique_ptr<NonBlockingNotificationSendingAdapter> adapter)
    : impl(std::make_unique<Impl>())
{
    this->impl->adapter = std::move(adapter);
}

NonBlockingNotificationRegistration3Base::NonBlockingNotificationRegistration3Base(
    NonBlockingNotificationRegistration3Base&& other) noexcept = default;

NonBlockingNotificationRegistration3Base& NonBlockingNotificationRegistration3Base::operator=(
    NonBlockingNotificationRegistration3Base&& other) noexcept = default;

NonBlockingNotificationRegistration3Base::~NonBlockingNotificationRegistration3Base() = default;

void NonBlockingNotificationRegistration3Base::Register(
    const String& notificationName, const String& senderName, Severity severity, PayloadTypeId payloadTypeId)
{
    if (!this->HasImpl() || this->impl->adapter == nullptr)
    {
        return;
    }
    this->impl->notificationNameId =
        this->impl->adapter->RegisterNotification(notificationName, senderName, severity, payloadTypeId);
    this->impl->state = 1;
}

void NonBlockingNotificationRegistration3Base::Unregister()
{
    if (!this->IsReadyToSend())
    {
        return;
    }
    Impl& state = *this->impl;
    state.adapter->NonBlockingUnregisterNotification(state.notificationNameId, state.futureUnregistration);
    state.notificationNameId = NotificationNameId();
    this->ResetFutureNotificationId();
    state.adapter.reset();
    state.state = 3;
}

bool NonBlockingNotificationRegistration3Base::IsReadyToSend() const
{
    return this->HasImpl() && this->impl->adapter != nullptr && this->impl->notificationNameId.IsValid();
}

bool NonBlockingNotificationRegistration3Base::IsCompleted() const
{
    if (!this->HasImpl())
    {
        return false;
    }
    switch (this->impl->state)
    {
    case 0:
    case 1:
        return true;
    case 2:
        return this->impl->futureNotificationId.HasValue();
    case 3:
        return this->impl->futureUnregistration.HasValue();
    default:
        return false;
    }
}

NotificationNameId NonBlockingNotificationRegistration3Base::GetNotificationNameIdInternal() const
{
    return this->GetImpl().notificationNameId;
}

const Future<NotificationId>& NonBlockingNotificationRegistration3Base::GetFutureNotificationId() const
{
    return this->GetImpl().futureNotificationId;
}

void NonBlockingNotificationRegistration3Base::ResetFutureNotificationId()
{
    this->GetImpl().futureNotificationId = Future<NotificationId>();
}

NotificationId NonBlockingNotificationRegistration3Base::GetLastNotificationId() const
{
    return this->GetImpl().futureNotificationId.GetValue();
}

const Future<void>& NonBlockingNotificationRegistration3Base::GetFutureUnregistration() const
{
    return this->GetImpl().futureUnregistration;
}

void NonBlockingNotificationRegistration3Base::SendNotificationInternal(const DateTime& timestamp,
    const ArgumentsBufferPointer& argumentsBuffer, InsertResult insertResult, CreatePayloadRawFunction createPayload)
{
    Impl& state = this->GetImpl();
    if (!insertResult.inserted || state.adapter == nullptr)
    {
        this->ResetFutureNotificationId();
        return;
    }
    // The queued call takes a copy of the one state of this registration's
    // sends and marks it pending (or invalid when the queue is full).
    state.adapter->NonBlockingSendNotification(state.notificationNameId, timestamp, createPayload,
        NonBlockingNotificationSendingAdapter::CreatePayloadFunctorArg{argumentsBuffer, insertResult.slotIndex},
        state.futureNotificationId);
    state.state = 2;
}

NonBlockingNotificationRegistration3Base::Impl& NonBlockingNotificationRegistration3Base::GetImpl() const
{
    if (this->impl == nullptr)
    {
        throw Kiv::System::Commons::InvalidOperationException(
            "NonBlockingNotificationRegistration3Base: the registration was moved from.");
    }
    return *this->impl;
}

} // namespace Kiv::System::Nm
