#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/DateTime.hpp"
#include "Kiv/System/Nm/Future.hpp"
#include "Kiv/System/Nm/INonBlockingNotificationSending.hpp"
#include "Kiv/System/Nm/NonBlockingNotificationSendingAdapter.hpp"
#include "Kiv/System/Nm/NotificationId.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"
#include "Kiv/System/Nm/NotificationRegistrationBase.hpp"
#include "Kiv/System/Nm/Severity.hpp"

#include <tuple>
#include <utility>

namespace Kiv::System::Nm
{

// The older non-blocking registration: registering, each send and the
// unregistration are queued, and a send queues a whole payload of type T
// (built on the sending thread when the interface is a sending adapter, at
// once otherwise). States: 0 created, 1 registration queued, 2 send queued,
// 3 unregistration queued.
//
// Neither the sending interface nor the adapter is owned; either must outlive
// the registration. Not movable. Used by one thread at a time.
template <class T>
class NonBlockingNotificationRegistration : public NotificationRegistrationBase<NonBlockingNotificationRegistration<T>>
{
    using Base = NotificationRegistrationBase<NonBlockingNotificationRegistration<T>>;

public:
    NonBlockingNotificationRegistration(const String& notificationName, const String& senderName, Severity severity,
        INonBlockingNotificationSending& sending)
        : Base(notificationName, senderName, severity), sending(&sending)
    {
        this->Initialize();
    }

    // A null adapter gives a registration that never sends.
    NonBlockingNotificationRegistration(const String& notificationName, const String& senderName, Severity severity,
        NonBlockingNotificationSendingAdapter* adapter)
        : Base(notificationName, senderName, severity), sending(adapter)
    {
        this->Initialize();
    }

    ~NonBlockingNotificationRegistration() override { this->Dispose(); }

    // Queues the registration unless it has completed with a name id; a
    // carried registration failure is raised.
    void Initialize()
    {
        if (this->sending == nullptr)
        {
            return;
        }
        if (this->registrationFuture.HasValue())
        {
            this->registrationFuture.CheckForValueAndException();
            if (this->registrationFuture.GetValue().IsValid())
            {
                return;
            }
        }
        const String& notificationName = this->GetNotificationName();
        const String& senderName = this->GetSenderName();
        if (NonBlockingNotificationSendingAdapter* adapter = this->GetAdapter())
        {
            adapter->NonBlockingRegisterNotification(notificationName, senderName, this->GetSeverity(),
                T::GetPayloadTypeId(), this->registrationFuture);
        }
        else
        {
            this->registrationFuture = this->sending->NonBlockingRegisterNotification(
                notificationName, senderName, this->GetSeverity(), T::GetPayloadTypeId());
        }
        this->state = 1;
    }

    // Raises while the registration has not completed, or its failure.
    NotificationNameId GetNotificationNameId() const override { return this->registrationFuture.GetValue(); }

    // A copy of the send future: invalid when the registration has not
    // completed with a name id (a carried registration failure is raised) or
    // the queue is full.
    template <class... Args>
    Future<NotificationId> SendNotificationWithTimestamp(const DateTime& timestamp, Args&&... payloadArguments)
    {
        if (this->sending == nullptr || !this->registrationFuture.HasValue() ||
            !this->registrationFuture.GetValue().IsValid())
        {
            this->sendFuture = Future<NotificationId>();
            return this->sendFuture;
        }
        const NotificationNameId notificationNameId = this->registrationFuture.GetValue();
        if (NonBlockingNotificationSendingAdapter* adapter = this->GetAdapter())
        {
            adapter->NonBlockingSendNotification(notificationNameId, timestamp,
                [arguments = std::make_tuple(payloadArguments...)]() {
                    T payload = std::make_from_tuple<T>(arguments);
                    return payload.GetPayload().MoveOutRawPayload();
                },
                this->sendFuture);
        }
        else
        {
            const T payload(std::forward<Args>(payloadArguments)...);
            this->sendFuture = this->sending->NonBlockingSendNotification(notificationNameId, timestamp, payload);
        }
        this->state = 2;
        return this->sendFuture;
    }

    bool IsCompleted() const
    {
        switch (this->state)
        {
        case 0:
            return true;
        case 1:
            return this->registrationFuture.HasValue();
        case 2:
            return this->sendFuture.HasValue();
        case 3:
            return this->unregistrationFuture.HasValue();
        default:
            return false;
        }
    }

    const Future<NotificationNameId>& GetRegistrationFuture() const noexcept { return this->registrationFuture; }
    const Future<NotificationId>& GetSendFuture() const noexcept { return this->sendFuture; }
    const Future<void>& GetUnregistrationFuture() const noexcept { return this->unregistrationFuture; }

protected:
    // Queues the unregistration of a name that was registered; once.
    void DisposeImpl() override
    {
        if (this->sending == nullptr || this->state == 3 || !this->registrationFuture.HasValue() ||
            this->registrationFuture.HasException() || !this->registrationFuture.GetValue().IsValid())
        {
            return;
        }
        const NotificationNameId notificationNameId = this->registrationFuture.GetValue();
        if (NonBlockingNotificationSendingAdapter* adapter = this->GetAdapter())
        {
            adapter->NonBlockingUnregisterNotification(notificationNameId, this->unregistrationFuture);
        }
        else
        {
            this->unregistrationFuture = this->sending->NonBlockingUnregisterNotification(notificationNameId);
        }
        this->state = 3;
    }

private:
    NonBlockingNotificationSendingAdapter* GetAdapter() const
    {
        return dynamic_cast<NonBlockingNotificationSendingAdapter*>(this->sending);
    }

    INonBlockingNotificationSending* sending;
    Future<NotificationNameId> registrationFuture;
    Future<NotificationId> sendFuture;
    Future<void> unregistrationFuture;
    int state = 0;
};

} // namespace Kiv::System::Nm
