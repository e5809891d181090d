#include "Kiv/System/Nm/Services/Internal/NotificationDispatcherServiceFactory.hpp"

namespace Kiv::System::Nm::Services::Internal
{

NotificationDispatcherServiceFactory::NotificationDispatcherServiceFactory() : NmServiceFactoryBase("", false) {}

NotificationDispatcherServiceFactory& NotificationDispatcherServiceFactory::GetInstance()
{
    static NotificationDispatcherServiceFactory instance;
    return instance;
}

} // namespace Kiv::System::Nm::Services::Internal
