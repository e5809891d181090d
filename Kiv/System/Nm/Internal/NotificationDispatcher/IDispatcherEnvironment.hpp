#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Nm/Services/Internal/INotificationDispatcherManagerService.hpp"
#include "Kiv/System/Nm/Services/Internal/INotificationManagerInfoService.hpp"
#include "Kiv/System/Nm/Services/Internal/INotificationSendingService.hpp"

#include <memory>

namespace Kiv::System::Nm::Internal::NotificationDispatcher
{

// What the dispatcher needs of its process: the process name, a place to
// publish its dispatcher service and the broker's three services. The
// process's own implementation goes through the service manager
// (ServiceManagerDispatcherEnvironment); tests hand in-process fakes of the
// service interfaces.
class IDispatcherEnvironment
{
public:
    virtual ~IDispatcherEnvironment() = default;

    // The name under which the process publishes its services.
    virtual String GetProcessName() = 0;
    // Publishes the process's dispatcher service with the process name as its
    // service provider; throws when that fails.
    virtual void PublishDispatcherService(const String& processName) = 0;

    // Each throws when the service cannot be found.
    virtual std::shared_ptr<Services::Internal::INotificationDispatcherManagerService>
    GetDispatcherManagerService() = 0;
    virtual std::shared_ptr<Services::Internal::INotificationManagerInfoService> GetNotificationManagerInfoService() = 0;
    virtual std::shared_ptr<Services::Internal::INotificationSendingService> GetNotificationSendingService() = 0;
};

} // namespace Kiv::System::Nm::Internal::NotificationDispatcher
