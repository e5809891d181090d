#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Acf/Internal/Sm/Config/Components.hpp"
#include "Kiv/System/Acf/Internal/Sm/Config/Libraries.hpp"
#include "Kiv/System/Acf/Services/ComponentInfo.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

#include <vector>

namespace Kiv::System::Acf::Internal
{

namespace Pm
{
class ProcessManager;
}

// The built-in library and component of the main process: the system
// configuration manager, which must run before the configuration is read
// because its feature switches decide which configured components exist. It
// is brought up through the process manager directly, in one go through all
// phases, and torn down at the end.
//
// Used on the main thread only; no lock. The class logger is reached only
// while logging is up (LogError checks it).
class DefaultLibraryManager
{
public:
    static constexpr const char* scmLibraryName = "Kiv.System.Scm.Library";
    static constexpr const char* scmLibraryFileName = "libKiv.System.Scm.so";
    static constexpr const char* scmComponentName = "Kiv.System.Scm";
    static constexpr const char* scmComponentType = "Kiv::System::Scm::ScmComponent";
    static constexpr const char* scmSettingsPath = "System/Scm/Scm.settings";

    using ClassLogger = Commons::Diagnostics::Logging::Loggable<DefaultLibraryManager>;

    DefaultLibraryManager() = default;
    DefaultLibraryManager(const DefaultLibraryManager&) = delete;
    DefaultLibraryManager& operator=(const DefaultLibraryManager&) = delete;

    void AddDefaultComponents(const String& librariesDirectory, const String& systemDirectory);
    // Loads the libraries, builds the components up; on a failure tears down
    // what it built, most recent first, and raises the failure again.
    void BuildUpDefaultComponents(Pm::ProcessManager& processManager);
    // Never raises for a failing component: each failure is logged.
    void TearDownDefaultComponents(Pm::ProcessManager& processManager);

    void LogError(const String& message) const;

    const Sm::Config::Libraries& GetLibraries() const noexcept { return this->libraries; }
    const Sm::Config::Components& GetComponents() const noexcept { return this->components; }
    const std::vector<Services::ComponentInfo>& GetComponentInfos() const noexcept { return this->componentInfos; }

private:
    Sm::Config::Libraries libraries;
    Sm::Config::Components components;
    std::vector<Services::ComponentInfo> componentInfos;
};

} // namespace Kiv::System::Acf::Internal
