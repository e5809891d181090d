#pragma once

#include "Kiv/System/Um.Commons/IAuthorizationProvider.hpp"

#include <memory>
#include <vector>

namespace Kiv::System::Um::Commons::Modules
{

// A module that contributes authorization providers (found by dynamic cast
// from IUmModule).
class IUmAuthorizationModule
{
public:
    virtual ~IUmAuthorizationModule() = default;
    virtual std::vector<std::shared_ptr<IAuthorizationProvider>> GetAuthorizationProviders() = 0;
};

} // namespace Kiv::System::Um::Commons::Modules
