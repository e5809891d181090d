#pragma once

#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/FunctionCall.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"

namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
{

// Unregisters a notification name; the future gets no value, only completion.
class UnregisterNotificationCall final : public FunctionCall<void>
{
public:
    explicit UnregisterNotificationCall(NotificationNameId notificationNameId);
    UnregisterNotificationCall(Future<void> future, NotificationNameId notificationNameId);

    UnregisterNotificationCall(const UnregisterNotificationCall&) = default;
    UnregisterNotificationCall(UnregisterNotificationCall&&) noexcept = default;
    UnregisterNotificationCall& operator=(const UnregisterNotificationCall&) = default;
    UnregisterNotificationCall& operator=(UnregisterNotificationCall&&) noexcept = default;
    ~UnregisterNotificationCall() override = default;

protected:
    void DoExecute(INotificationSending& sending, IRetryWait& retryWait) const override;

private:
    NotificationNameId notificationNameId;
};

} // namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
