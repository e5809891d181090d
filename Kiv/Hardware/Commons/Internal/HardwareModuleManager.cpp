#include "Kiv/Hardware/Commons/Internal/HardwareModuleManager.hpp"

#include "Kiv/Hardware/Commons/Modules/HardwareModuleProvider.hpp"
#include "Kiv/Hardware/Commons/Settings/ComponentSettings.hpp"
#include "Kiv/Hardware/Commons/Settings/ModuleSettings.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <algorithm>
#include <exception>

namespace Kiv::Hardware::Commons::Internal
{

using System::Commons::ArgumentException;
using System::Commons::ArgumentNullException;
using System::Commons::InvalidConfigException;
using System::Commons::InvalidOperationException;
using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;

HardwareModuleManager::HardwareModuleManager(const String& componentTitle, const std::vector<String>& moduleNames,
    const String& librariesDirectory)
    : libraryManager(componentTitle, librariesDirectory), moduleNames(moduleNames)
{
    this->EnsureModuleNamesAreUnique();
}

HardwareModuleManager::~HardwareModuleManager()
{
    try
    {
        this->Dispose();
    }
    catch (const std::exception& e)
    {
        try
        {
            LogFormat(log, LogLevel::Error, "Disposing the hardware modules of '{0}' failed: {1}",
                this->GetComponentTitle(), e.what());
        }
        catch (...)
        {
        }
    }
    catch (...)
    {
    }
}

void HardwareModuleManager::EnsureModuleNamesAreUnique() const
{
    std::vector<String> sorted = this->moduleNames;
    std::sort(sorted.begin(), sorted.end());
    const auto repeated = std::adjacent_find(sorted.begin(), sorted.end());
    if (repeated != sorted.end())
    {
        throw ArgumentException::Create("moduleNames", *repeated, "Duplicate module name");
    }
}

void HardwareModuleManager::SetupSettings(const Settings::ComponentSettings& settings, const String& hardwareVersion)
{
    this->LoadLibraries(settings);
    this->LoadModules(settings);
    this->SetupModules(settings, hardwareVersion);
}

void HardwareModuleManager::LoadLibraries(const Settings::ComponentSettings& settings)
{
    this->libraryManager.LoadRequiredLibraries(settings.GetModuleLibraryPaths());
    this->libraryManager.LoadLibrariesProbedLibraries(settings.GetDeviceName(), settings.GetPlatformName());
}

void HardwareModuleManager::LoadModules(const Settings::ComponentSettings& settings)
{
    for (const String& name : this->moduleNames)
    {
        this->LoadModule(name, settings);
    }
}

void HardwareModuleManager::LoadModule(const String& moduleName, const Settings::ComponentSettings& settings)
{
    if (settings.HasModuleLibraryPath(moduleName))
    {
        this->LoadModuleFromSpecificLibrary(moduleName, settings.GetModuleLibraryPath(moduleName));
    }
    else
    {
        this->LoadModuleFromAnyLibrary(moduleName);
    }
}

void HardwareModuleManager::LoadModuleFromAnyLibrary(const String& moduleName)
{
    LogFormat(log, LogLevel::Debug, "Loading hardware module '{0}'", moduleName);
    ModulePtr module = this->libraryManager.CreateModuleFromAnyLibrary(moduleName);
    if (!module)
    {
        return;
    }
    LogFormat(log, LogLevel::Trace, "Loaded hardware module '{0}'", module->GetModuleName());
    this->AddModule(std::move(module));
}

void HardwareModuleManager::LoadModuleFromSpecificLibrary(const String& moduleName, const String& libraryName)
{
    LogFormat(log, LogLevel::Debug, "Loading hardware module '{0}' from library '{1}'", moduleName, libraryName);
    ModulePtr module = this->libraryManager.CreateModuleFromSpecificLibrary(moduleName, libraryName);
    if (!module)
    {
        throw InvalidOperationException("Could not load module '{0}' from library '{1}'", moduleName, libraryName);
    }
    LogFormat(log, LogLevel::Trace, "Loaded hardware module '{0}' from library '{1}'", module->GetModuleName(),
        libraryName);
    this->AddModule(std::move(module));
}

void HardwareModuleManager::AddModule(ModulePtr module)
{
    if (!module)
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "module");
    }
    this->modules.push_back(std::move(module));
}

void HardwareModuleManager::SetupModules(const Settings::ComponentSettings& settings, const String& hardwareVersion) const
{
    for (const ModulePtr& module : this->modules)
    {
        this->SetupModule(*module, settings, hardwareVersion);
    }
}

void HardwareModuleManager::SetupModule(Modules::IHardwareModule& module, const Settings::ComponentSettings& settings,
    const String& hardwareVersion) const
{
    const String& name = module.GetModuleName();
    if (settings.HasModuleSettingsWithMatchingHardwareVersion(name, hardwareVersion))
    {
        this->SetupModule(module, settings.GetModuleSettings(name, hardwareVersion));
    }
    else if (settings.HasModuleSettingsWithAnyHardwareversion(name))
    {
        throw InvalidConfigException(
            "Module settings for hardware module '{0}' are defined, but not usable for hardware version '{1}'", name,
            hardwareVersion);
    }
    else
    {
        this->SetupModule(module, Settings::ModuleSettings(name, String()));
    }
}

void HardwareModuleManager::SetupModule(Modules::IHardwareModule& module, const Settings::ModuleSettings& moduleSettings) const
{
    LogFormat(log, LogLevel::Debug, "Setting up hardware module '{0}' with settings for hardware version '{1}'",
        module.GetModuleName(), moduleSettings.GetMinimalHardwareVersion());
    module.SetupSettings(moduleSettings, Modules::HardwareModuleProvider(*this));
    LogFormat(log, LogLevel::Trace, "Setup done of hardware module '{0}'", module.GetModuleName());
}

Modules::IHardwareModule* HardwareModuleManager::GetHardwareModuleByName(const String& moduleName) const
{
    for (const ModulePtr& module : this->modules)
    {
        if (module->GetModuleName() == moduleName)
        {
            return module.get();
        }
    }
    return nullptr;
}

void HardwareModuleManager::Dispose()
{
    std::exception_ptr firstFailure;
    this->DisposeModules(firstFailure);
    try
    {
        this->libraryManager.Dispose();
    }
    catch (...)
    {
        if (!firstFailure)
        {
            firstFailure = std::current_exception();
        }
    }
    if (firstFailure)
    {
        std::rethrow_exception(firstFailure);
    }
}

void HardwareModuleManager::DisposeModules(std::exception_ptr& firstFailure)
{
    for (auto module = this->modules.rbegin(); module != this->modules.rend(); ++module)
    {
        try
        {
            this->DisposeModule(**module);
        }
        catch (...)
        {
            // Every module is disposed once, whatever the others do; the list
            // is emptied below, so a later Dispose does not repeat it.
            if (!firstFailure)
            {
                firstFailure = std::current_exception();
            }
        }
    }
    // Destroyed in creation order, while their libraries are still loaded.
    for (ModulePtr& module : this->modules)
    {
        module.reset();
    }
    this->modules.clear();
}

void HardwareModuleManager::DisposeModule(Modules::IHardwareModule& module) const
{
    LogFormat(log, LogLevel::Debug, "Disposing hardware module '{0}'", module.GetModuleName());
    module.Dispose();
    LogFormat(log, LogLevel::Trace, "Disposed hardware module '{0}'", module.GetModuleName());
}

} // namespace Kiv::Hardware::Commons::Internal
