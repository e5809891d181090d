#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/DateTime.hpp"
#include "Kiv/System/Nm/Future.hpp"
#include "Kiv/System/Nm/INonBlockingNotificationSending.hpp"
#include "Kiv/System/Nm/INotificationSending.hpp"
#include "Kiv/System/Nm/IPayload.hpp"
#include "Kiv/System/Nm/NonBlockingNotificationRegistration3ArgumentsBufferBase.hpp"
#include "Kiv/System/Nm/NotificationId.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"
#include "Kiv/System/Nm/PayloadTypeId.hpp"
#include "Kiv/System/Nm/Severity.hpp"
#include "Kiv/System/Rsc/Services/RscVariant.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Kiv::System::Nm
{

class NotificationManager;

namespace Internal::NonBlockingNotificationSending
{
class Proxy;
}

// Binds a non-blocking registration to the process's notification manager:
// the non-blocking operations go to the manager's queue (the ones that take
// the caller's future complete that future, so a registration keeps one state
// for all its sends), and registering may also block.
//
// Where a process part has the queue but no manager (a tool, a test), the
// adapter binds the same way to a queue and the blocking sending interface
// that the queue performs its calls with.
//
// Stateless after construction: any thread may use it. What it is bound to
// must outlive it.
class NonBlockingNotificationSendingAdapter : public INonBlockingNotificationSending
{
public:
    // The slot of a registration's argument pool that holds one send's
    // arguments; the shared pointer keeps the pool alive while the send waits
    // in the queue, even when the registration has gone.
    struct CreatePayloadFunctorArg
    {
        std::shared_ptr<NonBlockingNotificationRegistration3ArgumentsBufferBase> argumentsBuffer;
        std::uint32_t slotIndex = 0;
    };

    using FieldList = std::vector<Kiv::System::Rsc::Services::RscVariant<512>>;
    using CreatePayloadFunction = std::function<FieldList()>;
    using CreatePayloadRawFunction = FieldList (*)(CreatePayloadFunctorArg);

    explicit NonBlockingNotificationSendingAdapter(NotificationManager& manager);
    NonBlockingNotificationSendingAdapter(
        Internal::NonBlockingNotificationSending::Proxy& proxy, INotificationSending& sending);
    ~NonBlockingNotificationSendingAdapter() override = default;

    NonBlockingNotificationSendingAdapter(const NonBlockingNotificationSendingAdapter&) = delete;
    NonBlockingNotificationSendingAdapter& operator=(const NonBlockingNotificationSendingAdapter&) = delete;

    // INonBlockingNotificationSending: an invalid future when the queue is full.
    Future<NotificationNameId> NonBlockingRegisterNotification(const String& notificationName,
        const String& senderName, Severity severity, PayloadTypeId payloadTypeId) override;
    Future<void> NonBlockingUnregisterNotification(NotificationNameId notificationNameId) override;
    Future<NotificationId> NonBlockingSendNotification(
        NotificationNameId notificationNameId, const DateTime& timestamp, const FieldList& fields) override;
    Future<NotificationId> NonBlockingSendNotification(
        NotificationNameId notificationNameId, const DateTime& timestamp, const IPayload& payload) override;

    // Blocks until the broker answered; its failures pass on.
    NotificationNameId RegisterNotification(
        const String& notificationName, const String& senderName, Severity severity, PayloadTypeId payloadTypeId);

    // The same operations completing the caller's future, which the queue
    // marks pending, or invalid when it is full. The payload functions run on
    // the queue's thread when the notification is sent.
    void NonBlockingRegisterNotification(const String& notificationName, const String& senderName,
        Severity severity, PayloadTypeId payloadTypeId, Future<NotificationNameId> future);
    void NonBlockingSendNotification(NotificationNameId notificationNameId, const DateTime& timestamp,
        CreatePayloadFunction createPayload, Future<NotificationId> future);
    void NonBlockingSendNotification(NotificationNameId notificationNameId, const DateTime& timestamp,
        CreatePayloadRawFunction createPayload, CreatePayloadFunctorArg argument, Future<NotificationId> future);
    void NonBlockingUnregisterNotification(NotificationNameId notificationNameId, Future<void> future);

private:
    // Exactly one of the two bindings is set.
    NotificationManager* manager = nullptr;
    Internal::NonBlockingNotificationSending::Proxy* proxy = nullptr;
    INotificationSending* sending = nullptr;
};

} // namespace Kiv::System::Nm
