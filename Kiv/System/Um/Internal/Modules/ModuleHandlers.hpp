#pragma once

#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Um/Internal/IUserManagerAccess.hpp"
#include "Kiv/System/Um/Internal/Modules/IUmModuleHandler.hpp"

namespace Kiv::System::Um::Internal::Modules
{

// Registers the authentication providers of a started module with the
// session management and removes them before it stops.
class AuthenticationModuleHandler : public IUmModuleHandler,
                                    private System::Commons::Diagnostics::Logging::Loggable<AuthenticationModuleHandler>
{
public:
    explicit AuthenticationModuleHandler(IUserManagerAccess* userManager) : userManager(userManager) {}
    bool Handles(Um::Commons::Modules::IUmModule& module) override;
    // ObjectDisposedException "Error - UM Session management not available!"
    // when the user manager has none.
    void AfterStartup(Um::Commons::Modules::IUmModule& module) override;
    void BeforeStop(Um::Commons::Modules::IUmModule& module) override;

private:
    IUserManagerAccess* userManager;
};

// The same for authorisation providers.
class AuthorizationModuleHandler : public IUmModuleHandler,
                                   private System::Commons::Diagnostics::Logging::Loggable<AuthorizationModuleHandler>
{
public:
    explicit AuthorizationModuleHandler(IUserManagerAccess* userManager) : userManager(userManager) {}
    bool Handles(Um::Commons::Modules::IUmModule& module) override;
    void AfterStartup(Um::Commons::Modules::IUmModule& module) override;
    void BeforeStop(Um::Commons::Modules::IUmModule& module) override;

private:
    IUserManagerAccess* userManager;
};

} // namespace Kiv::System::Um::Internal::Modules
