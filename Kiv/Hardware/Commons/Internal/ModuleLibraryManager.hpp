#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Hardware/Commons/Internal/SharedModuleLibrary.hpp"
#include "Kiv/Hardware/Commons/Modules/IHardwareModule.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

#include <memory>
#include <vector>

namespace Kiv::Hardware::Commons::Internal
{

// The module libraries of one hardware component: loads the libraries the
// settings name and those whose names follow from the component title and
// the target (ModuleLibraryNameBuilder), keeps them in load order, creates
// modules from them by module name and unloads them last loaded first.
//
// A module made here keeps a share of its library's code (see the core
// library's SharedModuleLibrary::CreateModule), so it never outlives it.
// Used by the thread that drives the component's phases only.
class ModuleLibraryManager : private System::Commons::Diagnostics::Logging::Loggable<ModuleLibraryManager>
{
public:
    using Libraries = std::vector<std::unique_ptr<SharedModuleLibrary>>;
    using ModulePtr = std::shared_ptr<Modules::IHardwareModule>;

    // Libraries are looked for in the folder of the framework's libraries.
    explicit ModuleLibraryManager(const String& componentTitle);
    // Libraries are looked for in librariesDirectory (empty: the framework's folder).
    ModuleLibraryManager(const String& componentTitle, const String& librariesDirectory);
    // Unloads what is still loaded; a failure is logged, never thrown.
    virtual ~ModuleLibraryManager();

    ModuleLibraryManager(const ModuleLibraryManager&) = delete;
    ModuleLibraryManager& operator=(const ModuleLibraryManager&) = delete;

    const String& GetComponentTitle() const noexcept { return this->componentTitle; }
    const Libraries& GetLibraries() const noexcept { return this->libraries; }

    // InvalidOperationException "Could not load required library '{0}'" for
    // a file that does not exist.
    void LoadRequiredLibraries(const std::vector<String>& libraryNames);
    // Loads every candidate that exists.
    void LoadLibrariesProbedLibraries(const String& deviceName, const String& platformName);

    // From the first library, in load order, that provides it; null if none does.
    ModulePtr CreateModuleFromAnyLibrary(const String& moduleName) const;
    // InvalidOperationException "Could not find a loaded library with path
    // '{0}'" when that library is not loaded; null when it lacks the module.
    ModulePtr CreateModuleFromSpecificLibrary(const String& moduleName, const String& libraryName) const;

    // Unloads every library, last loaded first, and empties the list, also
    // when one fails; then raises the first failure.
    void Dispose();

    std::vector<String> GetProbeLibraryNames(const String& deviceName, const String& platformName) const;
    String GetFullPath(const String& libraryName) const;
    SharedModuleLibrary* FindLibraryByName(const String& libraryName) const;
    bool IsLibraryAlreadLoaded(const String& libraryName) const;
    SharedModuleLibrary& GetLibraryByName(const String& libraryName) const;

private:
    void LoadLibraries(const std::vector<String>& libraryNames, bool required);
    std::unique_ptr<SharedModuleLibrary> LoadLibrary(const String& fullPath) const;
    void AddLibrary(std::unique_ptr<SharedModuleLibrary> library);
    ModulePtr CreateModuleFromLibrary(const SharedModuleLibrary* library, const String& moduleName) const;
    void SetPointerToLibrary(Modules::IHardwareModule& module, const SharedModuleLibrary& library) const;

private:
    String componentTitle;
    String librariesDirectory;
    Libraries libraries;
};

} // namespace Kiv::Hardware::Commons::Internal
