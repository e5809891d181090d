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

// Hands every provider of a module of that kind to the session management
// (add or remove), then notifies and logs per provider.
template <class Kind, class Provider, class Change>
void ForEachProvider(IUserManagerAccess* userManager, IUmModule& module,
    std::vector<std::shared_ptr<Provider>> (Kind::*providers)(), Change change,
    void (UmSecurityNotifications::*notify)(const String&), const char* message,
    System::Commons::Diagnostics::Logging::Internal::LogAdapter& log)
{
    auto* kind = dynamic_cast<Kind*>(&module);
    if (userManager == nullptr || kind == nullptr)
    {
        return;
    }
    for (const auto& provider : (kind->*providers)())
    {
        change(GetSessionManagement(*userManager), provider);
        (Kiv::Singleton<UmSecurityNotifications>::GetInstance().*notify)(module.GetModuleName());
        LogFormat(log, LogLevel::Debug, message, module.GetModuleName());
    }
}

} // namespace

bool AuthenticationModuleHandler::Handles(IUmModule& module)
{
    return dynamic_cast<IUmAuthenticationModule*>(&module) != nullptr;
}

void AuthenticationModuleHandler::AfterStartup(IUmModule& module)
{
    ForEachProvider(userManager, module, &IUmAuthenticationModule::GetAuthenticationProviders,
        [](SessionManagement& s, const auto& p) { s.AddAuthenticationProvider(p); },
        &UmSecurityNotifications::SendAuthenticationProviderRegisteredNotification,
        "UM authentication provider for module {0} was registered.", log);
}

void AuthenticationModuleHandler::BeforeStop(IUmModule& module)
{
    ForEachProvider(userManager, module, &IUmAuthenticationModule::GetAuthenticationProviders,
        [](SessionManagement& s, const auto& p) { s.RemoveAuthenticationProvider(p); },
        &UmSecurityNotifications::SendAuthenticationProviderUnregisteredNotification,
        "UM authentication provider for module {0} was unregistered.", log);
}

bool AuthorizationModuleHandler::Handles(IUmModule& module)
{
    return dynamic_cast<IUmAuthorizationModule*>(&module) != nullptr;
}

void AuthorizationModuleHandler::AfterStartup(IUmModule& module)
{
    ForEachProvider(userManager, module, &IUmAuthorizationModule::GetAuthorizationProviders,
        [](SessionManagement& s, const auto& p) { s.AddAuthorizationProvider(p); },
        &UmSecurityNotifications::SendAuthorizationProviderRegisteredNotification,
        "UM authorization provider for module {0} was registered.", log);
}

void AuthorizationModuleHandler::BeforeStop(IUmModule& module)
{
    ForEachProvider(userManager, module, &IUmAuthorizationModule::GetAuthorizationProviders,
        [](SessionManagement& s, const auto& p) { s.RemoveAuthorizationProvider(p); },
        &UmSecurityNotifications::SendAuthorizationProviderUnregisteredNotification,
        "UM authorization provider for module {0} was unregistered.", log);
}

} // namespace Kiv::System::Um::Internal::Modules
