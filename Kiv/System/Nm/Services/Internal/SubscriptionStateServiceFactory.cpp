#include "Kiv/System/Nm/Services/Internal/SubscriptionStateServiceFactory.hpp"

namespace Kiv::System::Nm::Services::Internal
{

SubscriptionStateServiceFactory::SubscriptionStateServiceFactory() : NmServiceFactoryBase("Kiv", false) {}

SubscriptionStateServiceFactory& SubscriptionStateServiceFactory::GetInstance()
{
    static SubscriptionStateServiceFactory instance;
    return instance;
}

} // namespace Kiv::System::Nm::Services::Internal
