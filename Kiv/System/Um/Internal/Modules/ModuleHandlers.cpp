#include "Kiv/System/Um/Internal/Modules/ModuleHandlers.hpp"

#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/ObjectDisposedException.hpp"
#include "Kiv/System/Um.Commons/Modules/IUmAuthenticationModule.hpp"
#include "Kiv/System/Um.Commons/Modules/IUmAuthorizationModule.hpp"
#include "Kiv/System/Um/Internal/SessionManagement.hpp"
#include "Kiv/System/Um/Internal/UmSecurityNotifications.hpp"

namespace Kiv::System::Um::Internal::Modules
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;
using Um::Commons::Modules::IUmAuthenticationModule;
using Um::Commons::Modules::IUmAuthorizationModule;
using Um::Commons::Modules::IUmModule;

namespace
{

SessionManagement& GetSessionManagement(IUserManagerAccess& userManager)
{
    auto* sessions = dynamic_cast<SessionManagement*>(userManager.GetSessionManagementInterface());
    if (sessions == nullptr)
    {
        throw System::Commons::ObjectDisposedException("Error - UM Session management not available!");
    }
    return *sessions;
}

} // namespace

bool AuthenticationModuleHandler::Handles(IUmModule& module)
{
    return dynamic_cast<IUmAuthenticationModule*>(&module) != nullptr;
}

void AuthenticationModuleHandler::AfterStartup(IUmModule& module)
{
    auto* authentication = dynamic_cast<IUmAuthenticationModule*>(&module);
    if (userManager == nullptr || authentication == nullptr)
    {
        return;
    }
    for (const auto& provider : authentication->GetAuthenticationProviders())
    {
        GetSessionManagement(*userManager).AddAuthenticationProvider(provider);
        Kiv::Singleton<UmSecurityNotifications>::GetInstance().SendAuthenticationProviderRegisteredNotification(
            module.GetModuleName());
        LogFormat(log, LogLevel::Debug, "UM authentication provider for module {0} was registered.",
            module.GetModuleName());
    }
}

void AuthenticationModuleHandler::BeforeStop(IUmModule& module)
{
    auto* authentication = dynamic_cast<IUmAuthenticationModule*>(&module);
    if (userManager == nullptr || authentication == nullptr)
    {
        return;
    }
    for (const auto& provider : authentication->GetAuthenticationProviders())
    {
        GetSessionManagement(*userManager).RemoveAuthenticationProvider(provider);
        Kiv::Singleton<UmSecurityNotifications>::GetInstance().SendAuthenticationProviderUnregisteredNotification(
            module.GetModuleName());
        LogFormat(log, LogLevel::Debug, "UM authentication provider for module {0} was unregistered.",
            module.GetModuleName());
    }
}

bool AuthorizationModuleHandler::Handles(IUmModule& module)
{
    return dynamic_cast<IUmAuthorizationModule*>(&module) != nullptr;
}

void AuthorizationModuleHandler::AfterStartup(IUmModule& module)
{
    auto* authorization = dynamic_cast<IUmAuthorizationModule*>(&module);
    if (userManager == nullptr || authorization == nullptr)
    {
        return;
    }
    for (const auto& provider : authorization->GetAuthorizationProviders())
    {
        GetSessionManagement(*userManager).AddAuthorizationProvider(provider);
        Kiv::Singleton<UmSecurityNotifications>::GetInstance().SendAuthorizationProviderRegisteredNotification(
            module.GetModuleName());
        LogFormat(log, LogLevel::Debug, "UM authorization provider for module {0} was registered.",
            module.GetModuleName());
    }
}

void AuthorizationModuleHandler::BeforeStop(IUmModule& module)
{
    auto* authorization = dynamic_cast<IUmAuthorizationModule*>(&module);
    if (userManager == nullptr || authorization == nullptr)
    {
        return;
    }
    for (const auto& provider : authorization->GetAuthorizationProviders())
    {
        GetSessionManagement(*userManager).RemoveAuthorizationProvider(provider);
        Kiv::Singleton<UmSecurityNotifications>::GetInstance().SendAuthorizationProviderUnregisteredNotification(
            module.GetModuleName());
        LogFormat(log, LogLevel::Debug, "UM authorization provider for module {0} was unregistered.",
            module.GetModuleName());
    }
}

} // namespace Kiv::System::Um::Internal::Modules
