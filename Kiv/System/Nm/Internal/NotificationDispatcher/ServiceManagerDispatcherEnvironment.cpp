#include "Kiv/System/Nm/Internal/NotificationDispatcher/ServiceManagerDispatcherEnvironment.hpp"

#include "Kiv/System/Nm/Services/Internal/NotificationDispatcherManagerServiceProxyFactory.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationDispatcherServiceProxyFactory.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationManagerInfoServiceProxyFactory.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationSendingServiceProxyFactory.hpp"
#include "Kiv/System/Rsc/Internal/RscServiceManager.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"

namespace Kiv::System::Nm::Internal::NotificationDispatcher
{

using Rsc::ServiceManager;
namespace Si = Services::Internal;

ServiceManagerDispatcherEnvironment::ServiceManagerDispatcherEnvironment(
    Rsc::Services::IRscServiceFactory& dispatcherServiceFactory)
    : dispatcherServiceFactory(dispatcherServiceFactory)
{
}

String ServiceManagerDispatcherEnvironment::GetProcessName()
{
    // The process is known by this name at the IPC broker, which is where the
    // broker's thread finds the dispatcher service again.
    return Rsc::Internal::RscServiceManager::GetInstance().GetProcessName();
}

void ServiceManagerDispatcherEnvironment::PublishDispatcherService(const String& processName)
{
    ServiceManager::PublishService(processName.c_str(),
        Si::NotificationDispatcherServiceProxyFactory::GetInstance().GetServiceName(), this->dispatcherServiceFactory);
}

std::shared_ptr<Si::INotificationDispatcherManagerService>
ServiceManagerDispatcherEnvironment::GetDispatcherManagerService()
{
    return ServiceManager::GetService<Si::INotificationDispatcherManagerService,
        Si::NotificationDispatcherManagerServiceProxyFactory>();
}

std::shared_ptr<Si::INotificationManagerInfoService> ServiceManagerDispatcherEnvironment::GetNotificationManagerInfoService()
{
    return ServiceManager::GetService<Si::INotificationManagerInfoService, Si::NotificationManagerInfoServiceProxyFactory>();
}

std::shared_ptr<Si::INotificationSendingService> ServiceManagerDispatcherEnvironment::GetNotificationSendingService()
{
    return ServiceManager::GetService<Si::INotificationSendingService, Si::NotificationSendingServiceProxyFactory>();
}

} // namespace Kiv::System::Nm::Internal::NotificationDispatcher
