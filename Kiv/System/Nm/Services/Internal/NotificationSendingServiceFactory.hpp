#pragma once

#include "Kiv/System/Nm/Services/Internal/INotificationSendingService.hpp"
#include "Kiv/System/Nm/Services/Internal/NmServiceFactoryBase.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationSendingServiceImpl.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationSendingServiceProxyFactory.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationSendingServiceSecurityStub.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationSendingServiceStub.hpp"

namespace Kiv::System::Nm::Services::Internal
{

// Server side of the sending service; provider "Kiv", no authorisation
// (internal: served only to the system's own processes). One per process.
class NotificationSendingServiceFactory : public NmServiceFactoryBase<INotificationSendingService,
                                              NotificationSendingServiceImpl, NotificationSendingServiceSecurityStub,
                                              NotificationSendingServiceStub, NotificationSendingServiceProxyFactory>
{
public:
    static NotificationSendingServiceFactory& GetInstance();

private:
    NotificationSendingServiceFactory();
};

} // namespace Kiv::System::Nm::Services::Internal
