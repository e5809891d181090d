#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Nm/NonBlockingNotificationRegistration.hpp"
#include "Kiv/System/Nm/NonBlockingNotificationSendingAdapter.hpp"
#include "Kiv/System/Nm/Notification.hpp"
#include "Kiv/System/Nm/NotificationSubscriber.hpp"
#include "Kiv/System/Nm/StringPayload.hpp"
#include "Kiv/System/NmPayload/Alarms/AlarmState.hpp"
#include "Kiv/System/NmPayload/Alarms/Internal/AckConfPayload.hpp"
#include "Kiv/System/NmPayload/Alarms/Internal/AlarmPayload.hpp"

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace Kiv::System::NmPayload::Alarms
{

// How a component raises alarms and follows those of all components: it
// registers the seven alarm notifications of its component (sender "Alarms",
// severity Internal), sends them through the notification manager's
// non-blocking queue, and hands the alarm notifications of every component
// to callbacks.
//
// Threading: `mutex` (recursive) guards the name, the registrations, the
// subscribers and the callbacks; `initialized` is read without it. The
// sending and subscribing operations come from any thread. The receiving
// operations run on the manager's delivering thread, which holds the
// dispatcher's lock, and call the callbacks under `mutex`: so nothing here
// calls into the dispatcher (subscribing, ending subscriptions) while holding
// `mutex`, or a delivery waiting for it and the call waiting for the
// dispatcher would stop each other. A callback must not wait for another
// thread that calls into the same AlarmAccess.
//
// Init waits for its registrations at most its bound; Dispose ends
// registrations and subscriptions, and once it returns no callback runs.
class AlarmAccess : private Kiv::System::Commons::Diagnostics::Logging::Loggable<AlarmAccess>
{
public:
    using AlarmStateCallback = std::function<void(const AlarmState&)>;
    using RequestCallback = std::function<void(const String&, const String&, const String&, const String&)>;

    static constexpr std::chrono::milliseconds DefaultInitTimeout{10000};

    // initTimeout: how long Init waits for the registrations.
    explicit AlarmAccess(std::chrono::milliseconds initTimeout = DefaultInitTimeout);
    ~AlarmAccess();
    AlarmAccess(const AlarmAccess&) = delete;
    AlarmAccess& operator=(const AlarmAccess&) = delete;

    // Registers the seven notifications of the component and waits until all
    // have completed: 0; when some have not within the bound, 100 (logged;
    // the access is usable, and sends on those registrations give 100 until
    // they complete). Failures of the notification manager pass out.
    int Init(String componentName);
    bool IsInitialized() const noexcept { return initialized.load(); }

    // 0 handed over; -1 not initialised; -2 empty alarm id; -3 (AddAlarm
    // only) empty alarm type; 100 not handed over. Never throw.
    int AddAlarm(AlarmState& state);
    int NewAlarmState(AlarmState& state);
    int AcknowledgeWithComment(const String& alarmId, const String& comment, const String& language, const String& user);
    int ConfirmWithComment(const String& alarmId, const String& comment, const String& language, const String& user);
    int AddComment(const String& alarmId, const String& comment, const String& language, const String& user);
    int Acknowledge(const String& alarmId);
    int Confirm(const String& alarmId);

    // 0 subscribed; -1 not initialised; -2 a callback of the kind is set.
    int SubscribeAddAlarm(AlarmStateCallback callback);
    int SubscribeNewAlarmState(AlarmStateCallback callback);
    int SubscribeAcknowledge(RequestCallback callback);
    int SubscribeConfirm(RequestCallback callback);
    int SubscribeAddComment(RequestCallback callback);

    void Dispose();

    void AddAlarmNotificationReceived(const Nm::Notification& notification);
    void NewStateNotificationReceived(const Nm::Notification& notification);
    void AcknowledgeNotificationReceived(const Nm::Notification& notification);
    void ConfirmNotificationReceived(const Nm::Notification& notification);
    void AddCommentNotificationReceived(const Nm::Notification& notification);

private:
    template <class T>
    struct Registration
    {
        // Declared first, so it goes after the registration that uses it.
        std::unique_ptr<Nm::NonBlockingNotificationSendingAdapter> adapter;
        std::unique_ptr<Nm::NonBlockingNotificationRegistration<T>> registration;

        void Create(const String& name);
        bool IsCompleted() const { return registration == nullptr || registration->IsCompleted(); }
        void Dispose();
    };

    struct Registrations
    {
        Registration<Internal::AlarmPayload> addAlarm;
        Registration<Internal::AlarmPayload> newState;
        Registration<Nm::StringPayload> acknowledgeRequest;
        Registration<Internal::AckConfPayload> acknowledgeRequest2;
        Registration<Nm::StringPayload> confirmRequest;
        Registration<Internal::AckConfPayload> confirmRequest2;
        Registration<Internal::AckConfPayload> addComment;

        bool AreCompleted() const;
        void Dispose();
    };

    enum Kind
    {
        AddAlarmKind,
        NewStateKind,
        AcknowledgeKind,
        ConfirmKind,
        AddCommentKind,
        KindCount
    };

    struct Callbacks
    {
        AlarmStateCallback addAlarm;
        AlarmStateCallback newState;
        RequestCallback acknowledge;
        RequestCallback confirm;
        RequestCallback addComment;
    };

    using Subscribers = std::array<std::unique_ptr<Nm::NotificationSubscriber>, KindCount>;
    using Lock = std::lock_guard<std::recursive_mutex>;

    int SendAlarm(Registration<Internal::AlarmPayload>& registration, AlarmState& state, bool needsType);
    int SendRequest(Registration<Internal::AckConfPayload>& withComment, Registration<Nm::StringPayload>* plain,
        const String& alarmId, const String& comment, const String& language, const String& user);
    // The callback's presence and storage by kind, under `mutex`.
    bool HasCallback(Kind kind) const;
    int Subscribe(Kind kind, const std::function<void()>& storeCallback);
    void ReceiveAlarm(Kind kind, const Nm::Notification& notification);
    void ReceiveRequest(Kind kind, const Nm::Notification& notification);

    const std::chrono::milliseconds initTimeout;
    mutable std::recursive_mutex mutex;
    std::atomic<bool> initialized{false};
    String componentName;
    std::unique_ptr<Registrations> registrations;
    Subscribers subscribers;
    Callbacks callbacks;
};

} // namespace Kiv::System::NmPayload::Alarms
