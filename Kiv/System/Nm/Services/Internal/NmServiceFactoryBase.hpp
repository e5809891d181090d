#pragma once

#include "Kiv/System/Rsc/Services/IRscAuthorizator.hpp"
#include "Kiv/System/Rsc/Services/IRscServiceStub.hpp"
#include "Kiv/System/Rsc/Services/RscServiceFactoryBase.hpp"

#include <memory>

namespace Kiv::System::Nm::Services::Internal
{

// What the service factories of the notification manager share: with the
// authorisation flag set, an implementation behind its security stub
// (checked against the service name of its proxy factory), otherwise the
// plain implementation; and a stub over what CreateServiceImpl gives.
template <class TInterface, class TImpl, template <class> class TSecurityStub, class TStub, class TProxyFactory>
class NmServiceFactoryBase : public Rsc::Services::RscServiceFactoryBase
{
public:
    TInterface* CreateServiceImpl(const char* providerName, Rsc::Services::IRscAuthorizator* authorizator) override
    {
        if (this->IsAuthorizationRequired())
        {
            return new TSecurityStub<TImpl>(providerName, TProxyFactory::GetInstance().GetServiceName(), authorizator);
        }
        return new TImpl();
    }

    Rsc::Services::IRscServiceStub* CreateServiceStub(
        const char* providerName, Rsc::Services::IRscAuthorizator* authorizator) override
    {
        return new TStub(std::unique_ptr<TInterface>(this->CreateServiceImpl(providerName, authorizator)));
    }

protected:
    NmServiceFactoryBase(const char* name, bool authorize) : RscServiceFactoryBase(name, authorize) {}
};

} // namespace Kiv::System::Nm::Services::Internal
