#pragma once

#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Um/Internal/IUserManagerAccess.hpp"
#include "Kiv/System/Um/Internal/Modules/IUmModuleHandler.hpp"
#include "Kiv/System/Um/Internal/Modules/ModulesConfig.hpp"
#include "Kiv/System/Um/Internal/Modules/UmModuleLibrary.hpp"

#include <list>
#include <memory>
#include <set>
#include <vector>

namespace Kiv::System::Um::Internal::Modules
{

// Loads the user-management modules a modules configuration names, starts
// them and connects their providers to the session management, and stops and
// unloads them again. Only a module whose Start returned gets its providers
// registered: a module that failed to start has nothing in the login path.
// Modules keep their library loaded while they live.
//
// No lock: the user manager calls it from its configuration phases, one at a
// time.
class UmModuleManager : private System::Commons::Diagnostics::Logging::Loggable<UmModuleManager>
{
public:
    using ModulePtr = std::shared_ptr<Um::Commons::Modules::IUmModule>;

    UmModuleManager() = default;
    UmModuleManager(const UmModuleManager&) = delete;
    UmModuleManager& operator=(const UmModuleManager&) = delete;
    // Stops and unloads what is still loaded.
    virtual ~UmModuleManager();

    void Init(std::shared_ptr<ModulesConfig> configuration, IUserManagerAccess* userManager);
    void LoadModules();
    void StartModules();
    void StopModules();
    void UnloadModules();

    const std::list<ModulePtr>& GetModules() const noexcept { return modules; }
    ModulePtr GetModuleByName(const String& name) const;

private:
    void LoadModule(const std::shared_ptr<ModuleConfig>& entry);
    std::shared_ptr<UmModuleLibrary> LoadLib(const String& path);
    std::shared_ptr<UmModuleLibrary> FindLibrary(const String& path) const;
    void AddLibrary(const std::shared_ptr<UmModuleLibrary>& library);
    void UnloadLibs();
    bool StartModule(Um::Commons::Modules::IUmModule& module);

    std::shared_ptr<ModulesConfig> configuration;
    IUserManagerAccess* userManager = nullptr;
    std::list<ModulePtr> modules;
    std::list<std::shared_ptr<UmModuleLibrary>> libraries;
    std::vector<std::unique_ptr<IUmModuleHandler>> handlers;
    // The modules whose providers the handlers registered.
    std::set<const Um::Commons::Modules::IUmModule*> registered;
};

} // namespace Kiv::System::Um::Internal::Modules
