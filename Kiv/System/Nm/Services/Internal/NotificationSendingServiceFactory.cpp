#include "Kiv/System/Nm/Services/Internal/NotificationSendingServiceFactory.hpp"

namespace Kiv::System::Nm::Services::Internal
{

NotificationSendingServiceFactory::NotificationSendingServiceFactory() : NmServiceFactoryBase("Kiv", false) {}

NotificationSendingServiceFactory& NotificationSendingServiceFactory::GetInstance()
{
    static NotificationSendingServiceFactory instance;
    return instance;
}

} // namespace Kiv::System::Nm::Services::Internal
