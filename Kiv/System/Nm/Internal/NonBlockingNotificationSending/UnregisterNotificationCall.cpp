#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/UnregisterNotificationCall.hpp"

#include <utility>

namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
{

UnregisterNotificationCall::UnregisterNotificationCall(NotificationNameId notificationNameId)
    : notificationNameId(notificationNameId)
{
}

UnregisterNotificationCall::UnregisterNotificationCall(Future<void> future, NotificationNameId notificationNameId)
    : FunctionCall(std::move(future)), notificationNameId(notificationNameId)
{
}

void UnregisterNotificationCall::DoExecute(INotificationSending& sending, IRetryWait&) const
{
    sending.UnregisterNotification(this->notificationNameId);
    this->promise.SetValue();
}

} // namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
