#include "Kiv/System/Nm/Services/NotificationManagerServiceFactory.hpp"

namespace Kiv::System::Nm::Services
{

NotificationManagerServiceFactory::NotificationManagerServiceFactory() : NmServiceFactoryBase("Kiv", true) {}

NotificationManagerServiceFactory& NotificationManagerServiceFactory::GetInstance()
{
    static NotificationManagerServiceFactory instance;
    return instance;
}

} // namespace Kiv::System::Nm::Services
