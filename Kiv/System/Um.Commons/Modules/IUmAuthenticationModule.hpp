#pragma once

#include "Kiv/System/Um.Commons/IAuthenticationProvider.hpp"

#include <memory>
#include <vector>

namespace Kiv::System::Um::Commons::Modules
{

// A module that contributes authentication providers (found by dynamic cast
// from IUmModule). The providers stay valid while session management holds them.
class IUmAuthenticationModule
{
public:
    virtual ~IUmAuthenticationModule() = default;
    virtual std::vector<std::shared_ptr<IAuthenticationProvider>> GetAuthenticationProviders() = 0;
};

} // namespace Kiv::System::Um::Commons::Modules
