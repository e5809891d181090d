#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/SendNotificationCallRawPayload.hpp"

#include <utility>

namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
{

SendNotificationCallRawPayload::SendNotificationCallRawPayload(
    NotificationNameId notificationNameId, const DateTime& timestamp, FieldList fields)
    : SendNotificationCall(notificationNameId, timestamp), fields(std::move(fields))
{
}

SendNotificationCall::FieldList SendNotificationCallRawPayload::GetPayload() const
{
    return std::move(this->fields);
}

} // namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
