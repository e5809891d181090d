#include "Kiv/System/Nm/Services/Internal/NotificationDispatcherServiceImpl.hpp"

#include "Kiv/System/Nm/IdType.hpp"
#include "Kiv/System/Nm/Internal/NotificationDispatcher/NotificationDispatcher.hpp"
#include "Kiv/System/Nm/Internal/ServedSingleton.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"
#include "Kiv/System/Nm/Services/Internal/SystemProcessCallerCheck.hpp"

namespace Kiv::System::Nm::Services::Internal
{

namespace
{

using ServedDispatcher = Nm::Internal::ServedSingleton<Nm::Internal::NotificationDispatcher::NotificationDispatcher>;

constexpr const char* ServiceName = "Kiv.System.Nm.Services.Internal.INotificationDispatcherService";

} // namespace

void NotificationDispatcherServiceImpl::Dispatch(
    const Notification& notification, const std::vector<std::uint32_t>& notificationNameIds)
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(ServiceName, "Dispatch");
    const std::vector<NotificationNameId> ids = ConvertRawIdsToIdTypes<NotificationNameId>(notificationNameIds);
    const ServedDispatcher::Pin dispatcher;
    dispatcher->Dispatch(notification, ids);
}

} // namespace Kiv::System::Nm::Services::Internal
