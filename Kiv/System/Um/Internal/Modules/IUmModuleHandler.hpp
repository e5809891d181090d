#pragma once

#include "Kiv/System/Um.Commons/Modules/IUmModule.hpp"

namespace Kiv::System::Um::Internal::Modules
{

// Connects one kind of module (authentication, authorisation) to the session
// management when a module starts and stops.
class IUmModuleHandler
{
public:
    virtual ~IUmModuleHandler() = default;
    virtual bool Handles(Um::Commons::Modules::IUmModule& module) = 0;
    virtual void AfterStartup(Um::Commons::Modules::IUmModule& module) = 0;
    virtual void BeforeStop(Um::Commons::Modules::IUmModule& module) = 0;
};

} // namespace Kiv::System::Um::Internal::Modules
