#pragma once

#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/SendNotificationCall.hpp"

namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
{

// Sends a field list that the caller built; the call keeps its own copy.
class SendNotificationCallRawPayload final : public SendNotificationCall
{
public:
    SendNotificationCallRawPayload(NotificationNameId notificationNameId, const DateTime& timestamp, FieldList fields);

    SendNotificationCallRawPayload(const SendNotificationCallRawPayload&) = default;
    SendNotificationCallRawPayload(SendNotificationCallRawPayload&&) noexcept = default;
    SendNotificationCallRawPayload& operator=(const SendNotificationCallRawPayload&) = default;
    SendNotificationCallRawPayload& operator=(SendNotificationCallRawPayload&&) noexcept = default;
    ~SendNotificationCallRawPayload() override = default;

protected:
    // Moves the stored list out: it is sent once.
    FieldList GetPayload() const override;

private:
    mutable FieldList fields;
};

} // namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
