#include "Kiv/Plc/Commons/Services/Internal/PlcDomainServiceFactory.hpp"

#include "Kiv/Plc/Commons/Services/Internal/PlcDomainServiceImpl.hpp"
#include "Kiv/Plc/Commons/Services/Internal/PlcDomainServiceProxyFactory.hpp"
#include "Kiv/Plc/Commons/Services/Internal/PlcDomainServiceSecurityStub.hpp"
#include "Kiv/Plc/Commons/Services/Internal/PlcDomainServiceStub.hpp"

#include <memory>

namespace Kiv::Plc::Commons::Services::Internal
{

using Kiv::System::Rsc::Services::IRscAuthorizator;

PlcDomainServiceFactory& PlcDomainServiceFactory::GetInstance()
{
    static PlcDomainServiceFactory instance;
    return instance;
}

IPlcDomainService* PlcDomainServiceFactory::CreateServiceImpl(const char* providerName, IRscAuthorizator* authorizator)
{
    if (IsAuthorizationRequired())
    {
        return new PlcDomainServiceSecurityStub<PlcDomainServiceImpl>(
            providerName, PlcDomainServiceProxyFactory::GetInstance().GetServiceName(), authorizator);
    }
    return new PlcDomainServiceImpl();
}

Kiv::System::Rsc::Services::IRscServiceStub* PlcDomainServiceFactory::CreateServiceStub(
    const char* providerName, IRscAuthorizator* authorizator)
{
    return new PlcDomainServiceStub(std::unique_ptr<IPlcDomainService>(CreateServiceImpl(providerName, authorizator)));
}

} // namespace Kiv::Plc::Commons::Services::Internal
