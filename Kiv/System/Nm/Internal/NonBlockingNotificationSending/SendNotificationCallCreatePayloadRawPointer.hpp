#pragma once

#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/SendNotificationCall.hpp"
#include "Kiv/System/Nm/NonBlockingNotificationSendingAdapter.hpp"

namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
{

// Sends the field list that a plain function builds on the sending thread
// from an argument stored with the call: the caller stores only the argument,
// so queueing allocates nothing.
class SendNotificationCallCreatePayloadRawPointer final : public SendNotificationCall
{
public:
    using CreatePayloadFunctorArg = NonBlockingNotificationSendingAdapter::CreatePayloadFunctorArg;
    using CreatePayloadFunction = FieldList (*)(CreatePayloadFunctorArg);

    SendNotificationCallCreatePayloadRawPointer(Future<NotificationId> future, NotificationNameId notificationNameId,
        const DateTime& timestamp, CreatePayloadFunction createPayload, CreatePayloadFunctorArg argument);

    SendNotificationCallCreatePayloadRawPointer(const SendNotificationCallCreatePayloadRawPointer&) = default;
    SendNotificationCallCreatePayloadRawPointer(SendNotificationCallCreatePayloadRawPointer&&) noexcept = default;
    SendNotificationCallCreatePayloadRawPointer& operator=(
        const SendNotificationCallCreatePayloadRawPointer&) = default;
    SendNotificationCallCreatePayloadRawPointer& operator=(
        SendNotificationCallCreatePayloadRawPointer&&) noexcept = default;
    ~SendNotificationCallCreatePayloadRawPointer() override = default;

protected:
    // An empty list when the function is null.
    FieldList GetPayload() const override;

private:
    CreatePayloadFunction createPayload;
    CreatePayloadFunctorArg argument;
};

} // namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
