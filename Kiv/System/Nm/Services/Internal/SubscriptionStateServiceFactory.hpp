#pragma once

#include "Kiv/System/Nm/Services/Internal/ISubscriptionStateService.hpp"
#include "Kiv/System/Nm/Services/Internal/NmServiceFactoryBase.hpp"
#include "Kiv/System/Nm/Services/Internal/SubscriptionStateServiceImpl.hpp"
#include "Kiv/System/Nm/Services/Internal/SubscriptionStateServiceProxyFactory.hpp"
#include "Kiv/System/Nm/Services/Internal/SubscriptionStateServiceSecurityStub.hpp"
#include "Kiv/System/Nm/Services/Internal/SubscriptionStateServiceStub.hpp"

namespace Kiv::System::Nm::Services::Internal
{

// Server side of the subscription-state service; provider "Kiv", no authorisation
// (internal: served only to the system's own processes). One per process.
class SubscriptionStateServiceFactory
    : public NmServiceFactoryBase<ISubscriptionStateService, SubscriptionStateServiceImpl,
          SubscriptionStateServiceSecurityStub, SubscriptionStateServiceStub, SubscriptionStateServiceProxyFactory>
{
public:
    static SubscriptionStateServiceFactory& GetInstance();

private:
    SubscriptionStateServiceFactory();
};

} // namespace Kiv::System::Nm::Services::Internal
