#include "Kiv/System/NmPayload/Alarms/AlarmAccess.hpp"

#include "Kiv/DateTime.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Nm/NotificationManager.hpp"
#include "Kiv/System/Nm/Severity.hpp"

#include <string>
#include <thread>
#include <utility>

namespace Kiv::System::NmPayload::Alarms
{

using Commons::Diagnostics::Logging::LogFormat;
using Commons::Diagnostics::Logging::LogLevel;

namespace
{

constexpr const char* SenderName = "Alarms";
constexpr const char* AddAlarmName = "Kiv.Services.Alarms.Log.AddAlarm";
constexpr const char* NewStateName = "Kiv.Services.Alarms.Log.NewState";
constexpr const char* AcknowledgeRequestName = "Kiv.Services.Alarms.Log.AcknowledgeRequest";
constexpr const char* AcknowledgeRequest2Name = "Kiv.Services.Alarms.Log.AcknowledgeRequest2";
constexpr const char* ConfirmRequestName = "Kiv.Services.Alarms.Log.ConfirmRequest";
constexpr const char* ConfirmRequest2Name = "Kiv.Services.Alarms.Log.ConfirmRequest2";
constexpr const char* AddCommentName = "Kiv.Services.Alarms.Log.AddComment";

String Below(const char* prefix, const String& componentName)
{
    return String(std::string(prefix) + "." + componentName.GetStdString());
}

} // namespace

template <class T>
void AlarmAccess::Registration<T>::Create(const String& name)
{
    adapter = std::make_unique<Nm::NonBlockingNotificationSendingAdapter>(Nm::NotificationManager::GetInstance());
    registration = std::make_unique<Nm::NonBlockingNotificationRegistration<T>>(
        name, String(SenderName), Nm::Severity::Internal, adapter.get());
}

template <class T>
void AlarmAccess::Registration<T>::Dispose()
{
    // The registration logs a failed unregistration itself.
    registration.reset();
    adapter.reset();
}

bool AlarmAccess::Registrations::AreCompleted() const
{
    return addAlarm.IsCompleted() && newState.IsCompleted() && acknowledgeRequest.IsCompleted() &&
           acknowledgeRequest2.IsCompleted() && confirmRequest.IsCompleted() && confirmRequest2.IsCompleted() &&
           addComment.IsCompleted();
}

void AlarmAccess::Registrations::Dispose()
{
    addAlarm.Dispose();
    newState.Dispose();
    acknowledgeRequest.Dispose();
    acknowledgeRequest2.Dispose();
    confirmRequest.Dispose();
    confirmRequest2.Dispose();
    addComment.Dispose();
}

AlarmAccess::AlarmAccess(std::chrono::milliseconds initTimeout) : initTimeout(initTimeout) {}

AlarmAccess::~AlarmAccess()
{
    Dispose();
}

int AlarmAccess::Init(String name)
{
    // Registrations of an earlier Init are replaced; their subscriptions stay.
    std::unique_ptr<Registrations> previous;
    const Lock lock(mutex);
    previous = std::move(registrations);
    if (previous != nullptr)
    {
        previous->Dispose();
    }
    componentName = std::move(name);
    auto created = std::make_unique<Registrations>();
    created->addAlarm.Create(Below(AddAlarmName, componentName));
    created->newState.Create(Below(NewStateName, componentName));
    created->acknowledgeRequest.Create(Below(AcknowledgeRequestName, componentName));
    created->acknowledgeRequest2.Create(Below(AcknowledgeRequest2Name, componentName));
    created->confirmRequest.Create(Below(ConfirmRequestName, componentName));
    created->confirmRequest2.Create(Below(ConfirmRequest2Name, componentName));
    created->addComment.Create(Below(AddCommentName, componentName));
    registrations = std::move(created);

    // Bounded: a notification manager that never answers (a stopped broker,
    // a full queue) must not stop the component's start-up for good.
    const auto deadline = std::chrono::steady_clock::now() + initTimeout;
    while (!registrations->AreCompleted() && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    initialized = true;
    if (!registrations->AreCompleted())
    {
        LogFormat(log, LogLevel::Warning,
            "Alarm notifications of component '{0}' not registered within {1} ms; alarms are not sent until they are",
            componentName, initTimeout.count());
        return 100;
    }
    return 0;
}

int AlarmAccess::SendAlarm(Registration<Internal::AlarmPayload>& registration, AlarmState& state, bool needsType)
{
    const Lock lock(mutex);
    if (!initialized || registrations == nullptr)
    {
        return -1;
    }
    if (state.AlarmId.IsEmpty())
    {
        return -2;
    }
    if (needsType && state.AlarmType.IsEmpty())
    {
        return -3;
    }
    try
    {
        state.Severity = NormSeverity(state.Severity);
        const auto future = registration.registration->SendNotificationWithTimestamp(DateTime::GetUtcNow(), state);
        return future.IsValid() ? 0 : 100;
    }
    catch (...)
    {
        return 100;
    }
}

int AlarmAccess::AddAlarm(AlarmState& state)
{
    const Lock lock(mutex);
    return registrations == nullptr ? -1 : SendAlarm(registrations->addAlarm, state, true);
}

int AlarmAccess::NewAlarmState(AlarmState& state)
{
    const Lock lock(mutex);
    return registrations == nullptr ? -1 : SendAlarm(registrations->newState, state, false);
}

int AlarmAccess::SendRequest(Registration<Internal::AckConfPayload>& withComment,
    Registration<Nm::StringPayload>* plain, const String& alarmId, const String& comment, const String& language,
    const String& user)
{
    const Lock lock(mutex);
    if (!initialized)
    {
        return -1;
    }
    if (alarmId.IsEmpty())
    {
        return -2;
    }
    try
    {
        if (!withComment.registration->SendNotificationWithTimestamp(DateTime::GetUtcNow(), alarmId, comment, language, user)
                 .IsValid())
        {
            return 100;
        }
        if (plain == nullptr)
        {
            return 0;
        }
        return plain->registration->SendNotificationWithTimestamp(DateTime::GetUtcNow(), alarmId).IsValid() ? 0 : 100;
    }
    catch (...)
    {
        return 100;
    }
}

int AlarmAccess::AcknowledgeWithComment(
    const String& alarmId, const String& comment, const String& language, const String& user)
{
    const Lock lock(mutex);
    return registrations == nullptr ? -1
                                    : SendRequest(registrations->acknowledgeRequest2, &registrations->acknowledgeRequest,
                                          alarmId, comment, language, user);
}

int AlarmAccess::ConfirmWithComment(
    const String& alarmId, const String& comment, const String& language, const String& user)
{
    const Lock lock(mutex);
    return registrations == nullptr ? -1
                                    : SendRequest(registrations->confirmRequest2, &registrations->confirmRequest,
                                          alarmId, comment, language, user);
}

int AlarmAccess::AddComment(const String& alarmId, const String& comment, const String& language, const String& user)
{
    const Lock lock(mutex);
    return registrations == nullptr ? -1
                                    : SendRequest(registrations->addComment, nullptr, alarmId, comment, language, user);
}

int AlarmAccess::Acknowledge(const String& alarmId)
{
    return AcknowledgeWithComment(alarmId, String(), String(), String());
}

int AlarmAccess::Confirm(const String& alarmId)
{
    return ConfirmWithComment(alarmId, String(), String(), String());
}

bool AlarmAccess::HasCallback(Kind kind) const
{
    switch (kind)
    {
    case AddAlarmKind: return static_cast<bool>(callbacks.addAlarm);
    case NewStateKind: return static_cast<bool>(callbacks.newState);
    case AcknowledgeKind: return static_cast<bool>(callbacks.acknowledge);
    case ConfirmKind: return static_cast<bool>(callbacks.confirm);
    default: return static_cast<bool>(callbacks.addComment);
    }
}

int AlarmAccess::Subscribe(Kind kind, const std::function<void()>& storeCallback)
{
    static constexpr const char* Names[KindCount] = {
        AddAlarmName, NewStateName, AcknowledgeRequest2Name, ConfirmRequest2Name, AddCommentName};
    using Handler = Nm::NotificationSubscriber::Handler;
    {
        const Lock lock(mutex);
        if (!initialized)
        {
            return -1;
        }
        if (HasCallback(kind))
        {
            return -2;
        }
    }
    // Subscribing takes the dispatcher's lock: outside `mutex` (see the class comment).
    (void)Nm::NotificationManager::GetInstance();
    auto subscriber = std::make_unique<Nm::NotificationSubscriber>(String(Names[kind]));
    // The handler is attached while not subscribed, so no delivery meets a half-changed event.
    subscriber->Dispose();
    switch (kind)
    {
    case AddAlarmKind:
        subscriber->NotificationReceived.Add(Handler(this, &AlarmAccess::AddAlarmNotificationReceived));
        break;
    case NewStateKind:
        subscriber->NotificationReceived.Add(Handler(this, &AlarmAccess::NewStateNotificationReceived));
        break;
    case AcknowledgeKind:
        subscriber->NotificationReceived.Add(Handler(this, &AlarmAccess::AcknowledgeNotificationReceived));
        break;
    case ConfirmKind:
        subscriber->NotificationReceived.Add(Handler(this, &AlarmAccess::ConfirmNotificationReceived));
        break;
    default:
        subscriber->NotificationReceived.Add(Handler(this, &AlarmAccess::AddCommentNotificationReceived));
        break;
    }
    {
        // The callback first: a notification delivered once subscribed finds it.
        const Lock lock(mutex);
        if (!initialized || HasCallback(kind))
        {
            // Disposed or subscribed meanwhile; the new subscriber never subscribed.
            return initialized ? -2 : -1;
        }
        storeCallback();
        subscribers[kind] = std::move(subscriber);
    }
    try
    {
        subscribers[kind]->Initialize();
    }
    catch (...)
    {
        const Lock lock(mutex);
        switch (kind)
        {
        case AddAlarmKind: callbacks.addAlarm = nullptr; break;
        case NewStateKind: callbacks.newState = nullptr; break;
        case AcknowledgeKind: callbacks.acknowledge = nullptr; break;
        case ConfirmKind: callbacks.confirm = nullptr; break;
        default: callbacks.addComment = nullptr; break;
        }
        throw;
    }
    return 0;
}

int AlarmAccess::SubscribeAddAlarm(AlarmStateCallback callback)
{
    return Subscribe(AddAlarmKind, [&] { callbacks.addAlarm = std::move(callback); });
}

int AlarmAccess::SubscribeNewAlarmState(AlarmStateCallback callback)
{
    return Subscribe(NewStateKind, [&] { callbacks.newState = std::move(callback); });
}

int AlarmAccess::SubscribeAcknowledge(RequestCallback callback)
{
    return Subscribe(AcknowledgeKind, [&] { callbacks.acknowledge = std::move(callback); });
}

int AlarmAccess::SubscribeConfirm(RequestCallback callback)
{
    return Subscribe(ConfirmKind, [&] { callbacks.confirm = std::move(callback); });
}

int AlarmAccess::SubscribeAddComment(RequestCallback callback)
{
    return Subscribe(AddCommentKind, [&] { callbacks.addComment = std::move(callback); });
}

void AlarmAccess::Dispose()
{
    Subscribers ending;
    std::unique_ptr<Registrations> ended;
    {
        const Lock lock(mutex);
        callbacks = Callbacks();
        initialized = false;
        ending.swap(subscribers);
        ended = std::move(registrations);
    }
    if (ended != nullptr)
    {
        ended->Dispose();
    }
    // Ending a subscription waits for the dispatcher's lock, which a delivery
    // into this object may hold while it waits for `mutex`: so outside it.
    for (auto& subscriber : ending)
    {
        subscriber.reset();
    }
}

void AlarmAccess::ReceiveAlarm(Kind kind, const Nm::Notification& notification)
{
    if (!initialized)
    {
        return;
    }
    const Lock lock(mutex);
    const AlarmStateCallback& callback = kind == AddAlarmKind ? callbacks.addAlarm : callbacks.newState;
    const Internal::AlarmPayload payload(notification);
    if (callback)
    {
        callback(payload.GetAlarmState());
    }
}

void AlarmAccess::ReceiveRequest(Kind kind, const Nm::Notification& notification)
{
    if (!initialized)
    {
        return;
    }
    const Lock lock(mutex);
    const RequestCallback& callback = kind == AcknowledgeKind ? callbacks.acknowledge
                                      : kind == ConfirmKind   ? callbacks.confirm
                                                              : callbacks.addComment;
    const Internal::AckConfPayload payload(notification);
    if (callback)
    {
        callback(payload.GetAlarmId(), payload.GetComment(), payload.GetLanguage(), payload.GetUser());
    }
}

void AlarmAccess::AddAlarmNotificationReceived(const Nm::Notification& notification)
{
    ReceiveAlarm(AddAlarmKind, notification);
}

void AlarmAccess::NewStateNotificationReceived(const Nm::Notification& notification)
{
    ReceiveAlarm(NewStateKind, notification);
}

void AlarmAccess::AcknowledgeNotificationReceived(const Nm::Notification& notification)
{
    ReceiveRequest(AcknowledgeKind, notification);
}

void AlarmAccess::ConfirmNotificationReceived(const Nm::Notification& notification)
{
    ReceiveRequest(ConfirmKind, notification);
}

void AlarmAccess::AddCommentNotificationReceived(const Nm::Notification& notification)
{
    ReceiveRequest(AddCommentKind, notification);
}

} // namespace Kiv::System::NmPayload::Alarms
