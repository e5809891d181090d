#pragma once

#include "Kiv/Plc/Commons/Services/Internal/ComponentServiceFactory.hpp"
#include "Kiv/Plc/Commons/Services/Internal/PlcConditionServiceImpl.hpp"
#include "Kiv/Plc/Commons/Services/Internal/PlcConditionServiceStub.hpp"

namespace Kiv::Plc::Commons::Services::Internal
{

class PlcConditionServiceFactory
    : public ComponentServiceFactory<IPlcConditionService, PlcConditionServiceImpl, PlcConditionServiceStub>
{
public:
    using ComponentServiceFactory::ComponentServiceFactory;
};

} // namespace Kiv::Plc::Commons::Services::Internal
