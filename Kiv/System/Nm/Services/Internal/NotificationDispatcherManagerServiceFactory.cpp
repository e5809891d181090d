#include "Kiv/System/Nm/Services/Internal/NotificationDispatcherManagerServiceFactory.hpp"

namespace Kiv::System::Nm::Services::Internal
{

NotificationDispatcherManagerServiceFactory::NotificationDispatcherManagerServiceFactory()
    : NmServiceFactoryBase("Kiv", false)
{
}

NotificationDispatcherManagerServiceFactory& NotificationDispatcherManagerServiceFactory::GetInstance()
{
    static NotificationDispatcherManagerServiceFactory instance;
    return instance;
}

} // namespace Kiv::System::Nm::Services::Internal
