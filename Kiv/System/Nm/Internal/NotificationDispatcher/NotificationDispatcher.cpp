#include "Kiv/System/Nm/Internal/NotificationDispatcher/NotificationDispatcher.hpp"

#include "Kiv/DateTime.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Nm/Severity.hpp"
#include "Kiv/System/Nm/StringPayload.hpp"
#include "Kiv/System/Rsc/Services/RscString.hpp"

#include <cxxabi.h>

#include <cstddef>
#include <exception>
#include <mutex>

namespace Kiv::System::Nm::Internal::NotificationDispatcher
{

using Commons::ArgumentException;
using Commons::InvalidOperationException;
using Commons::Diagnostics::Logging::LogFormat;
using Commons::Diagnostics::Logging::LogLevel;
using Rsc::Services::RscString;
using Guard = std::lock_guard<Commons::Threading::Mutex>;

namespace
{

// Names cross to the broker in fixed fields; a longer one is refused here,
// before any call is made.
RscString<512> ToRscString(const String& text)
{
    return RscString<512>(text);
}

// The longest prefix of text that a StringPayload takes, cut before a UTF-8
// continuation byte so that no character is split.
String CutToStringPayloadLength(const String& text)
{
    if (text.size() <= StringPayload::MaxTextLength)
    {
        return text;
    }
    std::size_t length = StringPayload::MaxTextLength;
    const char* data = text.c_str();
    while (length > 0 && (static_cast<unsigned char>(data[length]) & 0xC0) == 0x80)
    {
        --length;
    }
    return String(data, length);
}

} // namespace

NotificationDispatcher::NotificationDispatcher(std::unique_ptr<IDispatcherEnvironment> environment)
    : environment(std::move(environment))
{
    if (this->environment == nullptr)
    {
        throw Commons::ArgumentNullException(Commons::ArgumentNullException::defaultMessage, "environment");
    }
    this->PublishService();
    this->GetDispatcherManagerService();
    this->GetNotificationManagerInfoService();
    this->GetNotificationSendingService();
    this->RegisterAtDispatcherManager();
    this->RegisterExceptionNotification();
}

NotificationDispatcher::~NotificationDispatcher()
{
    // A delivery in flight finishes before the broker forgets this process
    // and before the repository and the services go.
    const Guard guard(this->dispatchLock);
    try
    {
        this->UnregisterExceptionNotification();
        this->UnregisterAtDispatcherManager();
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Error, "Caught exception in destructor of NotificationDispatcher: {0}", e.ToString());
    }
    catch (...)
    {
        LogFormat(log, LogLevel::Error, "Caught exception in destructor of NotificationDispatcher");
    }
}

void NotificationDispatcher::PublishService()
{
    this->processName = this->environment->GetProcessName();
    // Also the dispatcher's name at the broker: refused before anything is published.
    ToRscString(this->processName);
    this->environment->PublishDispatcherService(this->processName);
}

void NotificationDispatcher::GetDispatcherManagerService()
{
    this->dispatcherManagerService = this->environment->GetDispatcherManagerService();
    if (this->dispatcherManagerService == nullptr)
    {
        throw InvalidOperationException("NotificationDispatcher: Could not get INotificationDispatcherManagerService");
    }
}

void NotificationDispatcher::GetNotificationManagerInfoService()
{
    this->infoService = this->environment->GetNotificationManagerInfoService();
    if (this->infoService == nullptr)
    {
        throw InvalidOperationException("NotificationDispatcher: Could not get INotificationManagerInfoService");
    }
}

void NotificationDispatcher::GetNotificationSendingService()
{
    this->sendingService = this->environment->GetNotificationSendingService();
    if (this->sendingService == nullptr)
    {
        throw InvalidOperationException("NotificationDispatcher: Could not get INotificationSendingService");
    }
}

void NotificationDispatcher::RegisterAtDispatcherManager()
{
    this->dispatcherId = this->dispatcherManagerService->RegisterDispatcher(ToRscString(this->processName));
}

void NotificationDispatcher::RegisterExceptionNotification()
{
    if (this->exceptionNotificationId.IsValid())
    {
        return;
    }
    const PayloadTypeId payloadTypeId =
        this->infoService->GetPayloadTypeId(ToRscString(StringPayload::GetPayloadTypeName()));
    const String notificationName = String(ExceptionNotificationNamePrefix) + this->processName;
    this->exceptionNotificationId = this->sendingService->RegisterNotification(ToRscString(notificationName),
        ToRscString(ExceptionNotificationSenderName), Severity::Error, payloadTypeId);
}

void NotificationDispatcher::UnregisterExceptionNotification()
{
    if (this->exceptionNotificationId.IsValid())
    {
        this->sendingService->UnregisterNotification(this->exceptionNotificationId);
        this->exceptionNotificationId = NotificationNameId();
    }
}

void NotificationDispatcher::UnregisterAtDispatcherManager()
{
    this->dispatcherManagerService->UnregisterDispatcher(this->dispatcherId);
    this->dispatcherId = NotificationDispatcherId();
}

void NotificationDispatcher::Dispatch(const Notification& notification,
    const std::vector<NotificationNameId>& notificationNameIds)
{
    const Guard guard(this->dispatchLock);
    const std::vector<INotificationSubscriber*> subscribers = this->repository.GetSubscriberPointersFor(notificationNameIds);
    for (INotificationSubscriber* subscriber : subscribers)
    {
        // An earlier subscriber of this delivery may have unsubscribed (and so
        // perhaps destroyed) a later one on this thread; the list still names it.
        if (!this->HoldsAnyOf(notificationNameIds, subscriber))
        {
            continue;
        }
        String errorText;
        try
        {
            subscriber->Notify(notification);
            continue;
        }
        catch (const Kiv::Exception& e)
        {
            errorText = e.ToString();
        }
        catch (const std::exception& e)
        {
            errorText = e.what();
        }
        catch (abi::__forced_unwind&)
        {
            throw;
        }
        catch (...)
        {
            errorText = "unknown exception type";
        }
        this->ReportExceptionDuringDispatch(notification, errorText);
    }
}

NotificationNameId NotificationDispatcher::Subscribe(const String& notificationName, INotificationSubscriber* subscriber)
{
    ThrowIfNotificationNameIsInvalid(notificationName);
    ThrowIfSubscriberIsInvalid(subscriber);
    const NotificationNameId notificationNameId = this->GetNotificationNameId(notificationName);
    this->ThrowIfAlreadySubscribed(notificationName, notificationNameId, subscriber);

    const Guard guard(this->dispatchLock);
    this->RegisterNotificationDispatch(notificationNameId);
    this->AddSubscription(notificationNameId, subscriber);
    return notificationNameId;
}

void NotificationDispatcher::Unsubscribe(NotificationNameId notificationNameId, INotificationSubscriber* subscriber)
{
    ThrowIfNotificationNameIdIsInvalid(notificationNameId);
    ThrowIfSubscriberIsInvalid(subscriber);
    this->ThrowIfNotSubscribed(notificationNameId, subscriber);

    const Guard guard(this->dispatchLock);
    this->RemoveSubscription(notificationNameId, subscriber);
    this->RemoveNotificationDispatchIfNoSubscribers(notificationNameId);
}

void NotificationDispatcher::UnsubscribeFromAll(INotificationSubscriber* subscriber)
{
    if (subscriber == nullptr)
    {
        return;
    }
    const Guard guard(this->dispatchLock);
    this->UnsubscribeFromAllUnsynced(subscriber);
}

void NotificationDispatcher::ReplaceSubscriber(const INotificationSubscriber* oldSubscriber,
    INotificationSubscriber* newSubscriber)
{
    // Dropping the new subscriber's own subscriptions first would drop the
    // ones it is meant to keep.
    if (oldSubscriber == newSubscriber)
    {
        return;
    }
    // A null entry would be called by the next delivery.
    ThrowIfSubscriberIsInvalid(newSubscriber);
    const Guard guard(this->dispatchLock);
    this->UnsubscribeFromAllUnsynced(newSubscriber);
    this->repository.ReplaceSubscriber(oldSubscriber, newSubscriber);
}

NotificationNameId NotificationDispatcher::GetNotificationNameId(const String& notificationName)
{
    const NotificationNameId notificationNameId = this->infoService->GetNotificationNameId(ToRscString(notificationName));
    // An entry under id 0 could never be ended by its subscriber, which takes
    // 0 for "not subscribed".
    if (!notificationNameId.IsValid())
    {
        throw InvalidOperationException("NotificationDispatcher: No notification name id for '{0}'", notificationName);
    }
    return notificationNameId;
}

String NotificationDispatcher::GetNotificationName(NotificationNameId notificationNameId)
{
    return this->infoService->GetNotificationName(notificationNameId).ToString();
}

bool NotificationDispatcher::HasSubscribersFor(NotificationNameId notificationNameId) const
{
    return this->repository.Contains(notificationNameId);
}

bool NotificationDispatcher::HoldsAnyOf(const std::vector<NotificationNameId>& notificationNameIds,
    const INotificationSubscriber* subscriber) const
{
    for (NotificationNameId notificationNameId : notificationNameIds)
    {
        if (this->repository.Contains(notificationNameId, subscriber))
        {
            return true;
        }
    }
    return false;
}

void NotificationDispatcher::AddSubscription(NotificationNameId notificationNameId, INotificationSubscriber* subscriber)
{
    this->repository.AddSubscription(notificationNameId, subscriber);
}

void NotificationDispatcher::RemoveSubscription(NotificationNameId notificationNameId, INotificationSubscriber* subscriber)
{
    this->repository.RemoveSubscription(notificationNameId, subscriber);
}

void NotificationDispatcher::RegisterNotificationDispatch(NotificationNameId notificationNameId)
{
    this->dispatcherManagerService->RegisterNotificationDispatch(notificationNameId, this->dispatcherId);
}

void NotificationDispatcher::RemoveNotificationDispatchIfNoSubscribers(NotificationNameId notificationNameId)
{
    if (!this->HasSubscribersFor(notificationNameId))
    {
        this->dispatcherManagerService->UnregisterNotificationDispatch(notificationNameId, this->dispatcherId);
    }
}

void NotificationDispatcher::UnsubscribeFromAllUnsynced(INotificationSubscriber* subscriber)
{
    const std::vector<NotificationNameId> notificationNameIds = this->repository.GetSubscribedNotificationNameIds(subscriber);
    // The local entries go first and all of them: the subscriber may be
    // destroyed as soon as this returns, whatever the broker answers.
    for (NotificationNameId notificationNameId : notificationNameIds)
    {
        this->RemoveSubscription(notificationNameId, subscriber);
    }
    // A dispatch left at the broker only costs deliveries that find nobody.
    for (NotificationNameId notificationNameId : notificationNameIds)
    {
        try
        {
            this->RemoveNotificationDispatchIfNoSubscribers(notificationNameId);
        }
        catch (const Kiv::Exception& e)
        {
            LogFormat(log, LogLevel::Error,
                "Could not unregister the dispatch of notification name id {0} at the broker: {1}", notificationNameId,
                e.ToString());
        }
        catch (const std::exception& e)
        {
            LogFormat(log, LogLevel::Error,
                "Could not unregister the dispatch of notification name id {0} at the broker: {1}", notificationNameId,
                e.what());
        }
        catch (abi::__forced_unwind&)
        {
            throw;
        }
        catch (...)
        {
            LogFormat(log, LogLevel::Error,
                "Could not unregister the dispatch of notification name id {0} at the broker", notificationNameId);
        }
    }
}

void NotificationDispatcher::ReportExceptionDuringDispatch(const Notification& notification, const String& errorText)
{
    // Reporting is best effort: a failure here must not keep the notification
    // from the subscribers after the one that threw.
    try
    {
        const String name = this->GetNotificationName(notification.GetNotificationNameId());
        const String text = String::Format("Caught an exception during dispatching notification '{}': {}", name, errorText);
        if (name.GetStdString().rfind(ExceptionNotificationNamePrefix, 0) == 0)
        {
            // Reported, it would reach the same subscriber (here or in the
            // process whose notification it was) and throw again, for ever.
            this->LogUnreportedException(text);
            return;
        }
        LogFormat(log, LogLevel::Error, "{}", text);
        this->SendExceptionNotification(text);
        return;
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Error,
            "Could not report an exception during dispatching notification id {0} (name id {1}): {2}; reporting failed: {3}",
            notification.GetId(), notification.GetNotificationNameId(), errorText, e.ToString());
    }
    catch (const std::exception& e)
    {
        LogFormat(log, LogLevel::Error,
            "Could not report an exception during dispatching notification id {0} (name id {1}): {2}; reporting failed: {3}",
            notification.GetId(), notification.GetNotificationNameId(), errorText, e.what());
    }
    catch (abi::__forced_unwind&)
    {
        throw;
    }
    catch (...)
    {
        LogFormat(log, LogLevel::Error,
            "Could not report an exception during dispatching notification id {0} (name id {1}): {2}",
            notification.GetId(), notification.GetNotificationNameId(), errorText);
    }
}

void NotificationDispatcher::LogUnreportedException(const String& text)
{
    const auto now = std::chrono::steady_clock::now();
    if (this->unreportedLogged && now - this->lastUnreportedLog < UnreportedLogInterval)
    {
        ++this->unreportedSinceLog;
        return;
    }
    if (this->unreportedSinceLog == 0)
    {
        LogFormat(log, LogLevel::Error,
            "{} (not reported as a notification; later ones are logged at most once a minute)", text);
    }
    else
    {
        LogFormat(log, LogLevel::Error,
            "{} (not reported as a notification; {} more since the last line; later ones are logged at most once a minute)",
            text, this->unreportedSinceLog);
    }
    this->unreportedLogged = true;
    this->lastUnreportedLog = now;
    this->unreportedSinceLog = 0;
}

void NotificationDispatcher::SendExceptionNotification(const String& text)
{
    // The full text is in the log already; the notification carries what a
    // StringPayload can, so that a long text never fails inside delivery.
    const StringPayload payload(CutToStringPayloadLength(text));
    this->sendingService->SendNotification(this->exceptionNotificationId, DateTime::GetUtcNow(),
        payload.GetAsRawPayloadType());
}

void NotificationDispatcher::ThrowIfNotificationNameIsInvalid(const String& notificationName)
{
    if (notificationName.empty())
    {
        throw ArgumentException::Create("notificationName", notificationName, "The supplied notification name is invalid.");
    }
}

void NotificationDispatcher::ThrowIfNotificationNameIdIsInvalid(NotificationNameId notificationNameId)
{
    if (!notificationNameId.IsValid())
    {
        throw ArgumentException::Create("notificationNameId", notificationNameId,
            "The supplied notification name id is invalid.");
    }
}

void NotificationDispatcher::ThrowIfSubscriberIsInvalid(const INotificationSubscriber* subscriber)
{
    if (subscriber == nullptr)
    {
        throw ArgumentException::Create("subscriber", static_cast<const void*>(subscriber),
            "The supplied pointer is invalid.");
    }
}

void NotificationDispatcher::ThrowIfAlreadySubscribed(const String& notificationName,
    NotificationNameId notificationNameId, const INotificationSubscriber* subscriber) const
{
    if (this->repository.Contains(notificationNameId, subscriber))
    {
        throw ArgumentException::Create("notificationName", notificationName,
            "The supplied subscriber is already subscribed to this notification.");
    }
}

void NotificationDispatcher::ThrowIfNotSubscribed(NotificationNameId notificationNameId,
    const INotificationSubscriber* subscriber)
{
    if (!this->repository.Contains(notificationNameId, subscriber))
    {
        const String reason = String::Format(
            "The supplied subscriber is not subscribed to the referenced notification \"{}\".",
            this->GetNotificationName(notificationNameId));
        throw ArgumentException::Create("notificationNameId", notificationNameId, reason.c_str());
    }
}

} // namespace Kiv::System::Nm::Internal::NotificationDispatcher
