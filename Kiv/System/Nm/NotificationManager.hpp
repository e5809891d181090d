#pragma once

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/BasicString.hpp"
#include "Kiv/DateTime.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Nm/Future.hpp"
#include "Kiv/System/Nm/INonBlockingNotificationSending.hpp"
#include "Kiv/System/Nm/INotificationManagerInfo.hpp"
#include "Kiv/System/Nm/INotificationReceiving.hpp"
#include "Kiv/System/Nm/INotificationSending.hpp"
#include "Kiv/System/Nm/INotificationSubscriber.hpp"
#include "Kiv/System/Nm/IPayload.hpp"
#include "Kiv/System/Nm/NonBlockingNotificationRegistration3.hpp"
#include "Kiv/System/Nm/NonBlockingNotificationSendingAdapter.hpp"
#include "Kiv/System/Nm/NotificationId.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"
#include "Kiv/System/Nm/NotificationRegistrationInfo.hpp"
#include "Kiv/System/Nm/NotificationRegistrationStatus.hpp"
#include "Kiv/System/Nm/NotificationSubscriber.hpp"
#include "Kiv/System/Nm/PayloadTypeId.hpp"
#include "Kiv/System/Nm/Severity.hpp"
#include "Kiv/System/Rsc/Services/RscVariant.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Kiv::System::Nm
{

// The one object through which the components of a process use
// notifications: register names, send (waiting for the broker's answer or
// through the non-blocking queue), ask the registry, subscribe. The same in
// every process: registering, sending and the queries go to the broker's
// sending and information services (the broker's own implementations in the
// main process, proxies into the main process elsewhere); subscribing goes to
// the process's dispatcher, which the manager creates and owns.
//
//     auto& manager = NotificationManager::GetInstance();
//     const NotificationNameId id = manager.RegisterNotification("Kiv.Plc.Domain.Plc.StateChanged", "Plc", Severity::Info, typeId);
//     manager.SendNotification(id, DateTime::GetUtcNow(), StringPayload("stopped"));
//
// Any thread may call any operation: the manager keeps no mutable state after
// construction; the broker, the dispatcher and the non-blocking queue lock
// themselves. Created and disposed by the process set-up
// (Internal::NotificationManagerSetup).
class NotificationManager : public Kiv::AppDomainSingleton<NotificationManager>,
                            public INotificationSending,
                            public INonBlockingNotificationSending,
                            public INotificationManagerInfo,
                            public INotificationReceiving,
                            private Commons::Diagnostics::Logging::Loggable<NotificationManager>
{
public:
    using Fields = std::vector<Rsc::Services::RscVariant<512>>;
    using CreatePayloadFunction = std::function<Fields()>;
    using CreatePayloadFunctorArg = NonBlockingNotificationSendingAdapter::CreatePayloadFunctorArg;
    using CreatePayloadRawFunction = Fields (*)(CreatePayloadFunctorArg);

    // Starts the non-blocking queue's thread, obtains the broker's services
    // and creates the process's dispatcher; a failure leaves nothing behind.
    explicit NotificationManager(std::uint32_t nonBlockingQueueLength);
    // The dispatcher first (it unregisters at the broker), then the
    // non-blocking queue (queued calls are dropped), then the services.
    ~NotificationManager() override;

    NotificationManager(const NotificationManager&) = delete;
    NotificationManager& operator=(const NotificationManager&) = delete;

    // INotificationSending
    NotificationNameId RegisterNotification(const String& notificationName, const String& senderName,
        Severity severity, PayloadTypeId payloadTypeId) override;
    void UnregisterNotification(NotificationNameId notificationNameId) override;
    // 0 when the broker's queue was full and the notification was dropped.
    NotificationId SendNotification(
        NotificationNameId notificationNameId, const DateTime& timestamp, const Fields& fields) override;
    // The payload's fields under the name's registered payload type.
    NotificationId SendNotification(
        NotificationNameId notificationNameId, const DateTime& timestamp, const IPayload& payload) override;

    // INonBlockingNotificationSending
    Future<NotificationNameId> NonBlockingRegisterNotification(const String& notificationName,
        const String& senderName, Severity severity, PayloadTypeId payloadTypeId) override;
    Future<void> NonBlockingUnregisterNotification(NotificationNameId notificationNameId) override;
    Future<NotificationId> NonBlockingSendNotification(
        NotificationNameId notificationNameId, const DateTime& timestamp, const Fields& fields) override;
    Future<NotificationId> NonBlockingSendNotification(
        NotificationNameId notificationNameId, const DateTime& timestamp, const IPayload& payload) override;

    // INotificationManagerInfo
    String GetNotificationName(NotificationNameId notificationNameId) const override;
    NotificationNameId GetNotificationNameId(const String& notificationName) override;
    std::vector<NotificationNameId> GetNotificationNameIdsByStatus(
        NotificationRegistrationStatus status) const override;
    std::vector<NotificationNameId> GetAllKnownNotificationNameIds() const override;
    NotificationRegistrationInfo GetNotificationRegistration(NotificationNameId notificationNameId) const override;
    PayloadTypeId GetPayloadTypeId(const String& payloadTypeName) override;
    String GetPayloadTypeName(PayloadTypeId payloadTypeId) const override;
    std::uint64_t GetNumberOfSubmittedNotifications() const override;

    // INotificationReceiving: the process's dispatcher.
    NotificationNameId Subscribe(const String& notificationName, INotificationSubscriber* subscriber) override;
    void Unsubscribe(NotificationNameId notificationNameId, INotificationSubscriber* subscriber) override;
    void UnsubscribeFromAll(INotificationSubscriber* subscriber) override;

    NotificationSubscriber CreateNotificationSubscriber(const String& notificationName);
    void ReplaceSubscriber(const INotificationSubscriber* oldSubscriber, INotificationSubscriber* newSubscriber);

    // The queue length of the non-blocking queue of the process's manager.
    static std::uint32_t GetDefaultArgumentsBufferCapacity();

    // A registration that real-time code sends TPayload notifications through
    // without blocking or allocating; registering blocks (at construction).
    // The registration must not outlive the manager.
    template <class TPayload, class TArguments>
    NonBlockingNotificationRegistration3<TPayload, TArguments> CreateNonBlockingNotificationRegistration3(
        const String& notificationName, const String& senderName, Severity severity,
        std::uint32_t argumentsBufferCapacity)
    {
        return NonBlockingNotificationRegistration3<TPayload, TArguments>(notificationName, senderName, severity,
            argumentsBufferCapacity, std::make_unique<NonBlockingNotificationSendingAdapter>(*this));
    }

    // The non-blocking operations completing the caller's future, which they
    // mark pending, or invalid when the queue is full. The payload functions
    // run on the queue's thread when the notification is sent.
    void NonBlockingRegisterNotification(const String& notificationName, const String& senderName,
        Severity severity, PayloadTypeId payloadTypeId, Future<NotificationNameId> future);
    void NonBlockingUnregisterNotification(NotificationNameId notificationNameId, Future<void> future);
    void NonBlockingSendNotification(NotificationNameId notificationNameId, const DateTime& timestamp,
        CreatePayloadFunction createPayload, Future<NotificationId> future);
    void NonBlockingSendNotification(NotificationNameId notificationNameId, const DateTime& timestamp,
        CreatePayloadRawFunction createPayload, CreatePayloadFunctorArg argument, Future<NotificationId> future);

private:
    struct Impl;

    std::unique_ptr<Impl> impl;
};

} // namespace Kiv::System::Nm
