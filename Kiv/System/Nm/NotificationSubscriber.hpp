#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Event.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Nm/INotificationReceiving.hpp"
#include "Kiv/System/Nm/INotificationSubscriber.hpp"
#include "Kiv/System/Nm/Notification.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"
#include "Kiv/delegate.hpp"

namespace Kiv::System::Nm
{

// How a component receives the notifications of one name and of every name
// below it: the subscriber subscribes itself when it is built and hands each
// delivered notification to the handlers attached to NotificationReceived
// (method and static-function delegates; lambdas are refused by the event).
//
//     NotificationSubscriber subscriber("Kiv.Plc.Domain");
//     subscriber.NotificationReceived.Add(NotificationSubscriber::Handler(this, &Component::OnPlcEvent));
//
// Its address identifies the subscription, so it moves but never copies; a
// move hands the subscription to the new address. The process's notification
// manager (its dispatcher) must exist whenever a subscriber is built,
// initialised, disposed while subscribed or moved.
//
// Threading: Notify runs on the process's delivering thread, under the
// dispatcher's lock. The subscriber has no lock of its own: changing the
// handlers while notifications arrive, and moving or disposing a subscriber
// while its handlers run, are the owner's to keep apart. Once Dispose (or the
// destructor) has returned on another thread, Notify is not called again.
class NotificationSubscriber : public INotificationSubscriber,
                               private Commons::Diagnostics::Logging::Loggable<NotificationSubscriber>
{
public:
    using Handler = Kiv::delegate<void(const Notification&)>;
    using NotificationReceivedEvent = Kiv::Event<void(const Notification&)>;

    // The most recently added handler runs first.
    NotificationReceivedEvent NotificationReceived;

    // Subscribed when construction returns; the dispatcher's and the broker's
    // errors pass out, and a failed construction leaves nothing subscribed.
    explicit NotificationSubscriber(const String& notificationName);
    // The same: the subscription goes through the process's notification
    // manager, whatever receiver is passed.
    NotificationSubscriber(const String& notificationName, INotificationReceiving& receiver);
    NotificationSubscriber(NotificationSubscriber&& other);
    NotificationSubscriber& operator=(NotificationSubscriber&& other);
    NotificationSubscriber(const NotificationSubscriber&) = delete;
    NotificationSubscriber& operator=(const NotificationSubscriber&) = delete;
    // Disposes; never throws.
    ~NotificationSubscriber() override;

    // Subscribes when not subscribed; nothing otherwise.
    void Initialize();
    bool IsInitialized() const noexcept { return this->notificationNameId.IsValid(); }
    const String& GetNotificationName() const noexcept { return this->notificationName; }
    NotificationNameId GetNotificationNameId() const noexcept { return this->notificationNameId; }

    // Ends every subscription of this subscriber; failures are logged, never
    // thrown, and leave the subscriber initialised.
    void Dispose();

    // Calls every handler in the event's order; a throwing handler ends the
    // call and its exception reaches the dispatcher.
    void Notify(const Notification& notification) override;

    // Takes over the handlers and the subscription of other, which is left
    // without both. (The name is spelled so.)
    void TranferSubscriptionFrom(NotificationSubscriber& other);

private:
    using Logging = Commons::Diagnostics::Logging::Loggable<NotificationSubscriber>;

    String notificationName;
    // 0 while not subscribed.
    NotificationNameId notificationNameId;
};

} // namespace Kiv::System::Nm
