#pragma once

namespace Kiv
{
class AppDomain;
}

namespace Kiv::System::Module
{

// The set-up behind the module host's C entries.
class ModuleLibrary
{
public:
    ModuleLibrary() = delete;

    // Creates the AppDomain and the ModuleApplication, sets the framework up
    // as in a child process of the system (with the acf settings at
    // settingsPath, which may be null) and starts the framework thread.
    // Returns the AppDomain, or null after a failed set-up: the failure is
    // logged and both singletons are gone again. Never throws.
    static AppDomain* Main(const char* applicationName, const char* settingsPath) noexcept;
};

} // namespace Kiv::System::Module

// The entries that foreign host programs call; identical. C linkage: a failure
// is the null result, never an exception.
extern "C" Kiv::AppDomain* KivSystemModuleMain(const char* applicationName, const char* settingsPath);
extern "C" Kiv::AppDomain* KivSystemModuleMain2(const char* applicationName, const char* settingsPath);
