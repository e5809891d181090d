#pragma once

#include "Kiv/System/Nm/Services/Internal/INotificationDispatcherService.hpp"
#include "Kiv/System/Nm/Services/Internal/NmServiceFactoryBase.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationDispatcherServiceImpl.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationDispatcherServiceProxyFactory.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationDispatcherServiceSecurityStub.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationDispatcherServiceStub.hpp"

namespace Kiv::System::Nm::Services::Internal
{

// Server side of each process's dispatcher service; published under the process name, no authorisation
// (internal: served only to the system's own processes). One per process.
class NotificationDispatcherServiceFactory
    : public NmServiceFactoryBase<INotificationDispatcherService, NotificationDispatcherServiceImpl,
          NotificationDispatcherServiceSecurityStub, NotificationDispatcherServiceStub,
          NotificationDispatcherServiceProxyFactory>
{
public:
    static NotificationDispatcherServiceFactory& GetInstance();

private:
    NotificationDispatcherServiceFactory();
};

} // namespace Kiv::System::Nm::Services::Internal
