#pragma once

#include "Kiv/System/Nm/Services/Internal/INotificationDispatcherService.hpp"

namespace Kiv::System::Nm::Services::Internal
{

// How the broker hands a notification to this process: the process's
// dispatcher delivers it to the subscribers of the matched names. Stateless:
// each call fetches the dispatcher, which stays alive until the call returns.
// Served only to the system's own processes.
class NotificationDispatcherServiceImpl : public INotificationDispatcherService
{
public:
    void Dispatch(const Notification& notification, const std::vector<std::uint32_t>& notificationNameIds) override;
};

} // namespace Kiv::System::Nm::Services::Internal
