#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/SendNotificationCallCreatePayloadStdFunction.hpp"

#include <utility>

namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
{

SendNotificationCallCreatePayloadStdFunction::SendNotificationCallCreatePayloadStdFunction(
    NotificationNameId notificationNameId, const DateTime& timestamp, CreatePayloadFunction createPayload)
    : SendNotificationCall(notificationNameId, timestamp), createPayload(std::move(createPayload))
{
}

SendNotificationCallCreatePayloadStdFunction::SendNotificationCallCreatePayloadStdFunction(
    Future<NotificationId> future, NotificationNameId notificationNameId, const DateTime& timestamp,
    CreatePayloadFunction createPayload)
    : SendNotificationCall(std::move(future), notificationNameId, timestamp), createPayload(std::move(createPayload))
{
}

SendNotificationCall::FieldList SendNotificationCallCreatePayloadStdFunction::GetPayload() const
{
    return this->createPayload();
}

} // namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
