#pragma once

#include "Kiv/Plc/Commons/Services/Internal/ComponentServiceFactory.hpp"
#include "Kiv/Plc/Commons/Services/Internal/PlcDomainProxyComponentServiceImpl.hpp"
#include "Kiv/Plc/Commons/Services/Internal/PlcDomainProxyComponentServiceStub.hpp"

namespace Kiv::Plc::Commons::Services::Internal
{

class PlcDomainProxyComponentServiceFactory : public ComponentServiceFactory<IPlcDomainProxyComponentService,
                                                  PlcDomainProxyComponentServiceImpl, PlcDomainProxyComponentServiceStub>
{
public:
    using ComponentServiceFactory::ComponentServiceFactory;
};

} // namespace Kiv::Plc::Commons::Services::Internal
