#pragma once

#include "Kiv/Plc/Commons/Domain/IPlcConditionProvider.hpp"

namespace Kiv::Plc::Commons::Domain
{

// A component that provides PLC conditions.
class IPlcConditionProviderComponent
{
public:
    virtual ~IPlcConditionProviderComponent() = default;

    virtual IPlcConditionProvider& GetPlcConditionProvider() = 0;
};

} // namespace Kiv::Plc::Commons::Domain
