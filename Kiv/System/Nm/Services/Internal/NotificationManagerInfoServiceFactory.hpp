#pragma once

#include "Kiv/System/Nm/Services/Internal/INotificationManagerInfoService.hpp"
#include "Kiv/System/Nm/Services/Internal/NmServiceFactoryBase.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationManagerInfoServiceImpl.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationManagerInfoServiceProxyFactory.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationManagerInfoServiceSecurityStub.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationManagerInfoServiceStub.hpp"

namespace Kiv::System::Nm::Services::Internal
{

// Server side of the manager-info service; provider "Kiv", no authorisation
// (internal: served only to the system's own processes). One per process.
class NotificationManagerInfoServiceFactory
    : public NmServiceFactoryBase<INotificationManagerInfoService, NotificationManagerInfoServiceImpl,
          NotificationManagerInfoServiceSecurityStub, NotificationManagerInfoServiceStub,
          NotificationManagerInfoServiceProxyFactory>
{
public:
    static NotificationManagerInfoServiceFactory& GetInstance();

private:
    NotificationManagerInfoServiceFactory();
};

} // namespace Kiv::System::Nm::Services::Internal
