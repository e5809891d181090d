# How the broker hands a notification to the dispatcher of a process. Each
# process publishes it under its own process name, so the provider is chosen
# at run time.
service Kiv::System::Nm::Services::Internal::INotificationDispatcherService
provider ""
factory
include "Kiv/System/Nm/Notification.hpp"

method void Dispatch(in Notification notification, in std::vector<uint32_t> notificationNameIds)
