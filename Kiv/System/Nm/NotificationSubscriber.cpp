#include "Kiv/System/Nm/NotificationSubscriber.hpp"

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Nm/Internal/NotificationDispatcher/NotificationDispatcher.hpp"

#include <utility>

namespace Kiv::System::Nm
{

using Commons::Diagnostics::Logging::LogFormat;
using Commons::Diagnostics::Logging::LogLevel;

namespace
{

// The process's receiving side. The notification manager forwards
// subscribing, unsubscribing and replacing to its dispatcher unchanged, so the
// subscriber goes to the dispatcher directly.
Internal::NotificationDispatcher::NotificationDispatcher& GetReceiver()
{
    return Internal::NotificationDispatcher::NotificationDispatcher::GetInstance();
}

} // namespace

NotificationSubscriber::NotificationSubscriber(const String& notificationName) : notificationName(notificationName)
{
    this->Initialize();
}

NotificationSubscriber::NotificationSubscriber(const String& notificationName, INotificationReceiving& /*receiver*/)
    : NotificationSubscriber(notificationName)
{
}

NotificationSubscriber::NotificationSubscriber(NotificationSubscriber&& other)
    : INotificationSubscriber(), Logging(), notificationName(std::move(other.notificationName))
{
    this->TranferSubscriptionFrom(other);
}

NotificationSubscriber& NotificationSubscriber::operator=(NotificationSubscriber&& other)
{
    if (this != &other)
    {
        this->notificationName = std::move(other.notificationName);
        this->TranferSubscriptionFrom(other);
    }
    return *this;
}

NotificationSubscriber::~NotificationSubscriber()
{
    this->Dispose();
}

void NotificationSubscriber::Initialize()
{
    if (!this->notificationNameId.IsValid())
    {
        this->notificationNameId = GetReceiver().Subscribe(this->notificationName, this);
    }
}

void NotificationSubscriber::Dispose()
{
    if (!this->notificationNameId.IsValid())
    {
        return;
    }
    try
    {
        GetReceiver().UnsubscribeFromAll(this);
        this->notificationNameId = NotificationNameId();
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Error, "Caught exception while unsubscribing from notificationName={0} id={1} this={2}: {3}",
            this->notificationName, this->notificationNameId, static_cast<const void*>(this), e.ToString());
    }
    catch (...)
    {
        LogFormat(log, LogLevel::Error, "Caught exception while unsubscribing from notificationName={0} id={1} this={2}",
            this->notificationName, this->notificationNameId, static_cast<const void*>(this));
    }
}

void NotificationSubscriber::Notify(const Notification& notification)
{
    this->NotificationReceived.Raise(notification);
}

void NotificationSubscriber::TranferSubscriptionFrom(NotificationSubscriber& other)
{
    auto& receiver = GetReceiver();
    // Handing a subscription to itself would end it and leave it unreachable.
    if (&other == this)
    {
        return;
    }
    this->NotificationReceived = other.NotificationReceived;
    this->notificationNameId = other.notificationNameId;
    receiver.ReplaceSubscriber(&other, this);
    other.NotificationReceived = NotificationReceivedEvent();
    other.notificationNameId = NotificationNameId();
}

} // namespace Kiv::System::Nm
