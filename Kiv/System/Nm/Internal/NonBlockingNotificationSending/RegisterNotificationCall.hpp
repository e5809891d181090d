#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/FunctionCall.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"
#include "Kiv/System/Nm/PayloadTypeId.hpp"
#include "Kiv/System/Nm/Severity.hpp"

namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
{

// Registers a notification name; the future gets its name id.
class RegisterNotificationCall final : public FunctionCall<NotificationNameId>
{
public:
    RegisterNotificationCall(String notificationName, String senderName, Severity severity,
        PayloadTypeId payloadTypeId);
    RegisterNotificationCall(Future<NotificationNameId> future, String notificationName, String senderName,
        Severity severity, PayloadTypeId payloadTypeId);

    RegisterNotificationCall(const RegisterNotificationCall&) = default;
    RegisterNotificationCall(RegisterNotificationCall&&) noexcept = default;
    RegisterNotificationCall& operator=(const RegisterNotificationCall&) = default;
    RegisterNotificationCall& operator=(RegisterNotificationCall&&) noexcept = default;
    ~RegisterNotificationCall() override = default;

protected:
    void DoExecute(INotificationSending& sending, IRetryWait& retryWait) const override;

private:
    String notificationName;
    String senderName;
    Severity severity;
    PayloadTypeId payloadTypeId;
};

} // namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
