#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/SendNotificationCallCreatePayloadRawPointer.hpp"

#include <utility>

namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
{

SendNotificationCallCreatePayloadRawPointer::SendNotificationCallCreatePayloadRawPointer(Future<NotificationId> future,
    NotificationNameId notificationNameId, const DateTime& timestamp, CreatePayloadFunction createPayload,
    CreatePayloadFunctorArg argument)
    : SendNotificationCall(std::move(future), notificationNameId, timestamp),
      createPayload(createPayload),
      argument(std::move(argument))
{
}

SendNotificationCall::FieldList SendNotificationCallCreatePayloadRawPointer::GetPayload() const
{
    if (this->createPayload == nullptr)
    {
        return {};
    }
    return this->createPayload(this->argument);
}

} // namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
