#include "Kiv/System/Um/Internal/Modules/UmModuleManager.hpp"

#include "Kiv/Exception.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/TypeName.hpp"
#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Um/Internal/Modules/ModuleHandlers.hpp"
#include "Kiv/System/Um/Internal/UmSecurityNotifications.hpp"

#include <cxxabi.h>

namespace Kiv::System::Um::Internal::Modules
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;
using Um::Commons::Modules::IUmModule;

namespace
{

String HandlerName(const IUmModuleHandler& handler)
{
    return Kiv::TypeName<void>(typeid(handler).name(), false).GetName();
}

} // namespace

UmModuleManager::~UmModuleManager()
{
    try
    {
        StopModules();
        UnloadModules();
    }
    catch (...)
    {
        // A destructor reports nothing further; the user manager stops the
        // modules itself before it lets the manager go.
    }
}

void UmModuleManager::Init(std::shared_ptr<ModulesConfig> newConfiguration, IUserManagerAccess* newUserManager)
{
    configuration = std::move(newConfiguration);
    userManager = newUserManager;
    handlers.clear();
    handlers.push_back(std::make_unique<AuthenticationModuleHandler>(userManager));
    handlers.push_back(std::make_unique<AuthorizationModuleHandler>(userManager));
}

void UmModuleManager::LoadModules()
{
    if (!configuration)
    {
        return;
    }
    for (const auto& entry : configuration->GetEntries())
    {
        auto& notifications = Kiv::Singleton<UmSecurityNotifications>::GetInstance();
        try
        {
            LoadModule(entry);
        }
        catch (const Kiv::Exception& e)
        {
            notifications.SendModuleErrorNotification(entry->ModuleName, e.GetMessage());
            LogFormat(log, LogLevel::Error, "Error occurred while loading UM module {0}: {1}", entry->ModuleName,
                e.GetMessage());
        }
    }
}

void UmModuleManager::LoadModule(const std::shared_ptr<ModuleConfig>& entry)
{
    if (GetModuleByName(entry->ModuleName))
    {
        return;
    }
    const auto library = LoadLib(entry->LibraryPath);
    ModulePtr module = library->CreateModule(entry->ModuleName);
    if (!module)
    {
        throw System::Commons::InvalidConfigException(
            "UmModuleManager: Module '{0}' could not be created", entry->ModuleName);
    }
    modules.push_back(std::move(module));
}

std::shared_ptr<UmModuleLibrary> UmModuleManager::LoadLib(const String& path)
{
    std::shared_ptr<UmModuleLibrary> library = FindLibrary(path);
    if (library)
    {
        return library;
    }
    library = std::make_shared<UmModuleLibrary>(path);
    if (!library->GetLoader().Exists())
    {
        throw System::Commons::InvalidConfigException(
            "UmModuleManager: Library '{0}' not found", library->GetLoader().GetFullPath());
    }
    library->Load();
    AddLibrary(library);
    return library;
}

std::shared_ptr<UmModuleLibrary> UmModuleManager::FindLibrary(const String& path) const
{
    for (const auto& library : libraries)
    {
        if (library->GetLoader().GetFullPath() == path)
        {
            return library;
        }
    }
    return nullptr;
}

void UmModuleManager::AddLibrary(const std::shared_ptr<UmModuleLibrary>& library)
{
    if (!library)
    {
        throw System::Commons::ArgumentNullException("library");
    }
    libraries.push_back(library);
}

bool UmModuleManager::StartModule(IUmModule& module)
{
    auto& notifications = Kiv::Singleton<UmSecurityNotifications>::GetInstance();
    const String name = module.GetModuleName();
    try
    {
        std::shared_ptr<ModuleConfig> entry;
        for (const auto& candidate : configuration ? configuration->GetEntries() : ModulesConfig::Entries())
        {
            if (candidate->ModuleName == name)
            {
                entry = candidate;
                break;
            }
        }
        if (!entry)
        {
            throw System::Commons::InvalidConfigException(
                "UM module {0} was scheduled to be started, but was not instanciated", name);
        }
        module.Start(entry->ConfigPath);
        LogFormat(log, LogLevel::Debug, "UM Module {0} was started.", name);
        return true;
    }
    catch (const abi::__forced_unwind&)
    {
        throw;
    }
    catch (const Kiv::Exception& e)
    {
        notifications.SendModuleErrorNotification(name, e.GetMessage());
        LogFormat(log, LogLevel::Error, "Error occurred while starting UM module {0}: {1}", name, e.GetMessage());
    }
    catch (const std::exception& e)
    {
        notifications.SendModuleErrorNotification(name, String(e.what()));
        LogFormat(log, LogLevel::Error, "Error occurred while starting UM module {0}: {1}", name, String(e.what()));
    }
    catch (...)
    {
        notifications.SendModuleErrorNotification(name, "unknown exception");
        LogFormat(log, LogLevel::Error, "Error occurred while starting UM module {0}", name);
    }
    return false;
}

void UmModuleManager::StartModules()
{
    for (const ModulePtr& module : modules)
    {
        if (registered.count(module.get()) > 0 || !StartModule(*module))
        {
            continue;
        }
        registered.insert(module.get());
        for (const auto& handler : handlers)
        {
            if (handler->Handles(*module))
            {
                LogFormat(log, LogLevel::Debug, "UM Module handler {0} handles module {1} startup",
                    HandlerName(*handler), module->GetModuleName());
                handler->AfterStartup(*module);
            }
        }
    }
}

void UmModuleManager::StopModules()
{
    for (const ModulePtr& module : modules)
    {
        if (registered.erase(module.get()) > 0)
        {
            for (const auto& handler : handlers)
            {
                LogFormat(log, LogLevel::Debug, "UM Module handler {0} handles module {1} stop", HandlerName(*handler),
                    module->GetModuleName());
                handler->BeforeStop(*module);
            }
        }
        auto& notifications = Kiv::Singleton<UmSecurityNotifications>::GetInstance();
        const String name = module->GetModuleName();
        try
        {
            module->Stop();
            LogFormat(log, LogLevel::Debug, "UM Module {0} was stopped.", name);
        }
        catch (const Kiv::Exception& e)
        {
            notifications.SendModuleErrorNotification(name, e.GetMessage());
            LogFormat(log, LogLevel::Error, "Error occurred while stopping UM module {0}: {1}", name, e.GetMessage());
        }
        catch (const std::exception& e)
        {
            notifications.SendModuleErrorNotification(name, String(e.what()));
            LogFormat(log, LogLevel::Error, "Error occurred while stopping UM module {0}: {1}", name, String(e.what()));
        }
        catch (...)
        {
            notifications.SendModuleErrorNotification(name, "unkown");
            LogFormat(log, LogLevel::Error, "Error occurred while stopping UM module {0}", name);
        }
    }
}

void UmModuleManager::UnloadModules()
{
    registered.clear();
    modules.clear();
    UnloadLibs();
}

void UmModuleManager::UnloadLibs()
{
    for (const auto& library : libraries)
    {
        if (library->GetLoader().IsLoaded())
        {
            library->Unload();
        }
    }
    libraries.clear();
}

UmModuleManager::ModulePtr UmModuleManager::GetModuleByName(const String& name) const
{
    for (const ModulePtr& module : modules)
    {
        if (module->GetModuleName() == name)
        {
            return module;
        }
    }
    return nullptr;
}

} // namespace Kiv::System::Um::Internal::Modules
