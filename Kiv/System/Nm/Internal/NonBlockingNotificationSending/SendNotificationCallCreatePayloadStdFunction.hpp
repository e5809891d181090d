#pragma once

#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/SendNotificationCall.hpp"

#include <functional>

namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
{

// Sends the field list that a callable builds on the sending thread.
class SendNotificationCallCreatePayloadStdFunction final : public SendNotificationCall
{
public:
    using CreatePayloadFunction = std::function<FieldList()>;

    SendNotificationCallCreatePayloadStdFunction(
        NotificationNameId notificationNameId, const DateTime& timestamp, CreatePayloadFunction createPayload);
    SendNotificationCallCreatePayloadStdFunction(Future<NotificationId> future, NotificationNameId notificationNameId,
        const DateTime& timestamp, CreatePayloadFunction createPayload);

    SendNotificationCallCreatePayloadStdFunction(const SendNotificationCallCreatePayloadStdFunction&) = default;
    SendNotificationCallCreatePayloadStdFunction(SendNotificationCallCreatePayloadStdFunction&&) noexcept = default;
    SendNotificationCallCreatePayloadStdFunction& operator=(const SendNotificationCallCreatePayloadStdFunction&) =
        default;
    SendNotificationCallCreatePayloadStdFunction& operator=(SendNotificationCallCreatePayloadStdFunction&&) noexcept =
        default;
    ~SendNotificationCallCreatePayloadStdFunction() override = default;

protected:
    // An empty callable raises std::bad_function_call.
    FieldList GetPayload() const override;

private:
    CreatePayloadFunction createPayload;
};

} // namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
