#include "Kiv/System/Nm/Services/Internal/NotificationManagerInfoServiceFactory.hpp"

namespace Kiv::System::Nm::Services::Internal
{

NotificationManagerInfoServiceFactory::NotificationManagerInfoServiceFactory() : NmServiceFactoryBase("Kiv", false) {}

NotificationManagerInfoServiceFactory& NotificationManagerInfoServiceFactory::GetInstance()
{
    static NotificationManagerInfoServiceFactory instance;
    return instance;
}

} // namespace Kiv::System::Nm::Services::Internal
