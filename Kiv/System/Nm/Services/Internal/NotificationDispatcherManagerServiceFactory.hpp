#pragma once

#include "Kiv/System/Nm/Services/Internal/INotificationDispatcherManagerService.hpp"
#include "Kiv/System/Nm/Services/Internal/NmServiceFactoryBase.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationDispatcherManagerServiceImpl.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationDispatcherManagerServiceProxyFactory.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationDispatcherManagerServiceSecurityStub.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationDispatcherManagerServiceStub.hpp"

namespace Kiv::System::Nm::Services::Internal
{

// Server side of the dispatcher-manager service; provider "Kiv", no authorisation
// (internal: served only to the system's own processes). One per process.
class NotificationDispatcherManagerServiceFactory
    : public NmServiceFactoryBase<INotificationDispatcherManagerService, NotificationDispatcherManagerServiceImpl,
          NotificationDispatcherManagerServiceSecurityStub, NotificationDispatcherManagerServiceStub,
          NotificationDispatcherManagerServiceProxyFactory>
{
public:
    static NotificationDispatcherManagerServiceFactory& GetInstance();

private:
    NotificationDispatcherManagerServiceFactory();
};

} // namespace Kiv::System::Nm::Services::Internal
