#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/RegisterNotificationCall.hpp"

#include <utility>

namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
{

RegisterNotificationCall::RegisterNotificationCall(
    String notificationName, String senderName, Severity severity, PayloadTypeId payloadTypeId)
    : notificationName(std::move(notificationName)),
      senderName(std::move(senderName)),
      severity(severity),
      payloadTypeId(payloadTypeId)
{
}

RegisterNotificationCall::RegisterNotificationCall(Future<NotificationNameId> future, String notificationName,
    String senderName, Severity severity, PayloadTypeId payloadTypeId)
    : FunctionCall(std::move(future)),
      notificationName(std::move(notificationName)),
      senderName(std::move(senderName)),
      severity(severity),
      payloadTypeId(payloadTypeId)
{
}

void RegisterNotificationCall::DoExecute(INotificationSending& sending, IRetryWait&) const
{
    this->promise.SetValue(
        sending.RegisterNotification(this->notificationName, this->senderName, this->severity, this->payloadTypeId));
}

} // namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
