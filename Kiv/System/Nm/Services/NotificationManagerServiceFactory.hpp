#pragma once

#include "Kiv/System/Nm/Services/INotificationManagerService.hpp"
#include "Kiv/System/Nm/Services/Internal/NmServiceFactoryBase.hpp"
#include "Kiv/System/Nm/Services/NotificationManagerServiceImpl.hpp"
#include "Kiv/System/Nm/Services/NotificationManagerServiceProxyFactory.hpp"
#include "Kiv/System/Nm/Services/NotificationManagerServiceSecurityStub.hpp"
#include "Kiv/System/Nm/Services/NotificationManagerServiceStub.hpp"

namespace Kiv::System::Nm::Services
{

// Server side of the public notification-manager service; provider "Kiv",
// with authorisation: every call passes the security stub. One per process.
class NotificationManagerServiceFactory : public Internal::NmServiceFactoryBase<INotificationManagerService,
                                              NotificationManagerServiceImpl, NotificationManagerServiceSecurityStub,
                                              NotificationManagerServiceStub, NotificationManagerServiceProxyFactory>
{
public:
    static NotificationManagerServiceFactory& GetInstance();

private:
    NotificationManagerServiceFactory();
};

} // namespace Kiv::System::Nm::Services
