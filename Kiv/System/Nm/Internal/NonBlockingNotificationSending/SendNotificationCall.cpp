#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/SendNotificationCall.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <algorithm>
#include <utility>

namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
{

SendNotificationCall::SendNotificationCall(NotificationNameId notificationNameId, const DateTime& timestamp)
    : notificationNameId(notificationNameId)
    , timestamp(timestamp)
{
}

SendNotificationCall::SendNotificationCall(
    Future<NotificationId> future, NotificationNameId notificationNameId, const DateTime& timestamp)
    : FunctionCall(std::move(future))
    , notificationNameId(notificationNameId)
    , timestamp(timestamp)
{
}

std::uint32_t SendNotificationCall::IncreaseSleepDuration(std::uint32_t sleepMs) const
{
    return std::min(sleepMs * 2, MaxSleepMs);
}

void SendNotificationCall::DoExecute(INotificationSending& sending, IRetryWait& retryWait) const
{
    const FieldList fields = this->GetPayload();
    std::uint32_t sleepMs = FirstSleepMs;
    for (;;)
    {
        const NotificationId notificationId =
            sending.SendNotification(this->notificationNameId, this->timestamp, fields);
        if (this->NotificationWasSent(notificationId))
        {
            this->promise.SetValue(notificationId);
            return;
        }
        if (!retryWait.WaitBeforeRetry(sleepMs))
        {
            throw Kiv::System::Commons::InvalidOperationException(
                "NonBlockingNotificationSending: Sending stopped before the broker accepted the notification of "
                "notificationNameId={}.",
                this->notificationNameId);
        }
        sleepMs = this->IncreaseSleepDuration(sleepMs);
    }
}

} // namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
