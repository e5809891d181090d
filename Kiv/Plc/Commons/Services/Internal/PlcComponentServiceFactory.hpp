#pragma once

#include "Kiv/Plc/Commons/Services/Internal/ComponentServiceFactory.hpp"
#include "Kiv/Plc/Commons/Services/Internal/PlcComponentServiceImpl.hpp"
#include "Kiv/Plc/Commons/Services/Internal/PlcComponentServiceStub.hpp"

namespace Kiv::Plc::Commons::Services::Internal
{

class PlcComponentServiceFactory
    : public ComponentServiceFactory<IPlcComponentService, PlcComponentServiceImpl, PlcComponentServiceStub>
{
public:
    using ComponentServiceFactory::ComponentServiceFactory;
};

} // namespace Kiv::Plc::Commons::Services::Internal
