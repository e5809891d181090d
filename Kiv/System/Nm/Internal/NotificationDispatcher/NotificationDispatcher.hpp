#pragma once

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Threading/Mutex.hpp"
#include "Kiv/System/Nm/INotificationReceiving.hpp"
#include "Kiv/System/Nm/Internal/NotificationDispatcher/IDispatcherEnvironment.hpp"
#include "Kiv/System/Nm/Internal/NotificationDispatcher/INotificationDispatcher.hpp"
#include "Kiv/System/Nm/Internal/NotificationDispatcher/NotificationSubscriptionRepository.hpp"
#include "Kiv/System/Nm/NotificationDispatcherId.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace Kiv::System::Nm::Internal::NotificationDispatcher
{

// The receiving end of one process: it keeps the process's subscriptions,
// tells the broker for which names the process has subscribers, and delivers
// what the broker hands it to the subscribers of the matched names, each
// subscriber once, in subscription order. It has no thread: delivery runs on
// the caller of Dispatch (the broker's thread in the main process, the
// remoting thread serving the dispatcher service elsewhere).
//
// Locking: dispatchLock (recursive) is held for a whole delivery, every Notify
// included, and for the changing part of every subscription operation, so
// deliveries never overlap and a subscriber that is unsubscribed (or
// disposed) from another thread is never called once that call has returned.
// A subscriber may subscribe and unsubscribe from inside its Notify. The
// repository takes its own lock inside each operation, always after
// dispatchLock. The ids and service pointers are set during construction and
// cleared during destruction only.
class NotificationDispatcher : public Kiv::AppDomainSingleton<NotificationDispatcher>,
                               private Commons::Diagnostics::Logging::Loggable<NotificationDispatcher>,
                               public INotificationDispatcher,
                               public INotificationReceiving
{
public:
    // The process's error notification is this prefix and the process name.
    static constexpr const char* ExceptionNotificationNamePrefix = "Kiv.System.Nm.ExceptionDuringNotify.";
    static constexpr const char* ExceptionNotificationSenderName = "Notification Manager";

    // Publishes the dispatcher service, fetches the broker's services,
    // registers at the broker and registers the process's error notification;
    // the first failure ends construction.
    explicit NotificationDispatcher(std::unique_ptr<IDispatcherEnvironment> environment);
    NotificationDispatcher(const NotificationDispatcher&) = delete;
    NotificationDispatcher& operator=(const NotificationDispatcher&) = delete;
    // Unregisters the error notification and the dispatcher at the broker;
    // never throws.
    ~NotificationDispatcher() override;

    void Dispatch(const Notification& notification, const std::vector<NotificationNameId>& notificationNameIds) override;
    NotificationNameId Subscribe(const String& notificationName, INotificationSubscriber* subscriber) override;
    void Unsubscribe(NotificationNameId notificationNameId, INotificationSubscriber* subscriber) override;
    // The local entries go first, whatever the broker answers: the subscriber
    // may be destroyed right after this returns.
    void UnsubscribeFromAll(INotificationSubscriber* subscriber) override;
    // The new subscriber drops what it held and takes over the old one's
    // subscriptions, behind all existing ones in the delivery order.
    void ReplaceSubscriber(const INotificationSubscriber* oldSubscriber, INotificationSubscriber* newSubscriber);

    NotificationDispatcherId GetDispatcherId() const noexcept { return this->dispatcherId; }
    NotificationNameId GetExceptionNotificationId() const noexcept { return this->exceptionNotificationId; }

private:
    using Logging = Commons::Diagnostics::Logging::Loggable<NotificationDispatcher>;

    // Construction steps.
    void PublishService();
    void GetDispatcherManagerService();
    void GetNotificationManagerInfoService();
    void GetNotificationSendingService();
    void RegisterAtDispatcherManager();
    void RegisterExceptionNotification();
    // Destruction steps.
    void UnregisterExceptionNotification();
    void UnregisterAtDispatcherManager();

    NotificationNameId GetNotificationNameId(const String& notificationName);
    String GetNotificationName(NotificationNameId notificationNameId);
    bool HasSubscribersFor(NotificationNameId notificationNameId) const;
    bool HoldsAnyOf(const std::vector<NotificationNameId>& notificationNameIds,
        const INotificationSubscriber* subscriber) const;

    // Callers hold dispatchLock.
    void AddSubscription(NotificationNameId notificationNameId, INotificationSubscriber* subscriber);
    void RemoveSubscription(NotificationNameId notificationNameId, INotificationSubscriber* subscriber);
    void RegisterNotificationDispatch(NotificationNameId notificationNameId);
    void RemoveNotificationDispatchIfNoSubscribers(NotificationNameId notificationNameId);
    void UnsubscribeFromAllUnsynced(INotificationSubscriber* subscriber);

    // An exception thrown while an exception notification was delivered is
    // only logged (see LogUnreportedException), never reported.
    void ReportExceptionDuringDispatch(const Notification& notification, const String& errorText);
    // Under dispatchLock: the first line at once, then at most one per
    // UnreportedLogInterval with the count of those left out.
    void LogUnreportedException(const String& text);
    void SendExceptionNotification(const String& text);

    static void ThrowIfNotificationNameIsInvalid(const String& notificationName);
    static void ThrowIfNotificationNameIdIsInvalid(NotificationNameId notificationNameId);
    static void ThrowIfSubscriberIsInvalid(const INotificationSubscriber* subscriber);
    void ThrowIfAlreadySubscribed(const String& notificationName, NotificationNameId notificationNameId,
        const INotificationSubscriber* subscriber) const;
    void ThrowIfNotSubscribed(NotificationNameId notificationNameId, const INotificationSubscriber* subscriber);

    std::unique_ptr<IDispatcherEnvironment> environment;
    String processName;
    NotificationDispatcherId dispatcherId;
    std::shared_ptr<Services::Internal::INotificationDispatcherManagerService> dispatcherManagerService;
    std::shared_ptr<Services::Internal::INotificationManagerInfoService> infoService;
    std::shared_ptr<Services::Internal::INotificationSendingService> sendingService;
    NotificationSubscriptionRepository repository;
    Commons::Threading::Mutex dispatchLock{true};
    NotificationNameId exceptionNotificationId;
    // Guarded by dispatchLock.
    static constexpr std::chrono::seconds UnreportedLogInterval{60};
    bool unreportedLogged = false;
    std::chrono::steady_clock::time_point lastUnreportedLog;
    std::uint64_t unreportedSinceLog = 0;
};

} // namespace Kiv::System::Nm::Internal::NotificationDispatcher
