#pragma once

#include "Kiv/DateTime.hpp"
#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/FunctionCall.hpp"
#include "Kiv/System/Nm/NotificationId.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"
#include "Kiv/System/Rsc/Services/RscVariant.hpp"

#include <cstdint>
#include <vector>

namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
{

// Sends one notification, trying again while the broker does not accept it
// (its own queue is full), with pauses of 1, 2, 4, ... up to 256 ms between
// attempts, for as long as the sending runs. The derived classes tell where
// the field list comes from.
class SendNotificationCall : public FunctionCall<NotificationId>
{
public:
    using FieldList = std::vector<Kiv::System::Rsc::Services::RscVariant<512>>;

    static constexpr std::uint32_t FirstSleepMs = 1;
    static constexpr std::uint32_t MaxSleepMs = 256;

    ~SendNotificationCall() override = default;

    bool NotificationWasSent(NotificationId notificationId) const { return notificationId.IsValid(); }
    // Twice the sleep, at most MaxSleepMs.
    std::uint32_t IncreaseSleepDuration(std::uint32_t sleepMs) const;

protected:
    SendNotificationCall(NotificationNameId notificationNameId, const DateTime& timestamp);
    SendNotificationCall(
        Future<NotificationId> future, NotificationNameId notificationNameId, const DateTime& timestamp);

    SendNotificationCall(const SendNotificationCall&) = default;
    SendNotificationCall(SendNotificationCall&&) noexcept = default;
    SendNotificationCall& operator=(const SendNotificationCall&) = default;
    SendNotificationCall& operator=(SendNotificationCall&&) noexcept = default;

    // When the sending stops while the broker still refuses the notification,
    // the future fails with InvalidOperationException instead of keeping the
    // shut-down waiting.
    void DoExecute(INotificationSending& sending, IRetryWait& retryWait) const override;

    // The field list to send; called once per call.
    virtual FieldList GetPayload() const = 0;

private:
    NotificationNameId notificationNameId;
    DateTime timestamp;
};

} // namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
