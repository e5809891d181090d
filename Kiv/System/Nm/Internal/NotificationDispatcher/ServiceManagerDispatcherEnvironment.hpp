#pragma once

#include "Kiv/System/Nm/Internal/NotificationDispatcher/IDispatcherEnvironment.hpp"

namespace Kiv::System::Rsc::Services
{
class IRscServiceFactory;
}

namespace Kiv::System::Nm::Internal::NotificationDispatcher
{

// The dispatcher's process as it runs in the system: the process name and the
// publishing of the process's service manager, the broker's services by the
// typed lookups of the service manager (in-process implementations in the
// main process, proxies elsewhere).
class ServiceManagerDispatcherEnvironment : public IDispatcherEnvironment
{
public:
    // The factory of the process's dispatcher service; it must outlive the
    // publication (a per-process singleton does).
    explicit ServiceManagerDispatcherEnvironment(Rsc::Services::IRscServiceFactory& dispatcherServiceFactory);

    String GetProcessName() override;
    void PublishDispatcherService(const String& processName) override;
    std::shared_ptr<Services::Internal::INotificationDispatcherManagerService> GetDispatcherManagerService() override;
    std::shared_ptr<Services::Internal::INotificationManagerInfoService> GetNotificationManagerInfoService() override;
    std::shared_ptr<Services::Internal::INotificationSendingService> GetNotificationSendingService() override;

private:
    Rsc::Services::IRscServiceFactory& dispatcherServiceFactory;
};

} // namespace Kiv::System::Nm::Internal::NotificationDispatcher
