#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Acf/IApplication.hpp"
#include "Kiv/System/Acf/Internal/ApplicationSetupKind.hpp"
#include "Kiv/System/Acf/Internal/ApplicationShutdownState.hpp"
#include "Kiv/System/Acf/Internal/ProcessKind.hpp"
#include "Kiv/System/Acf/Internal/Settings/AcfSettings.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"

#include <boost/program_options/options_description.hpp>
#include <boost/program_options/variables_map.hpp>

#include <atomic>
#include <cstdint>
#include <memory>

namespace Kiv::System::Commons::Runtime
{
class SignalHandler;
}

namespace Kiv::System::Acf::Internal
{

class DefaultLibraryManager;

// The application object of one process: its command line, the set-up of the
// process's framework services in a fixed order, the wait for the shut-down
// and the tear-down in reverse order.
//
// Threads: everything but RequestShutdown and RestartSystem runs on the
// process's main thread (the host's). RequestShutdown and RestartSystem come
// from remote-call threads and the termination-signal thread; they touch only
// the shutdown state.
//
// The class logger is bound by SetupLogging, not by the constructor: the
// application exists before the process has a log manager.
class ApplicationBase : public IApplication, public ApplicationShutdownState
{
public:
    using LogLevel = Commons::Diagnostics::Logging::LogLevel;
    using ClassLogger = Commons::Diagnostics::Logging::Loggable<ApplicationBase>;

    static constexpr const char* defaultSettings = "Default.acf.settings";
    static constexpr const char* defaultConfig = "Default.acf.config";
    static constexpr std::int32_t defaultCore = 0;
    static constexpr const char* logFileExtension = ".log";
    // Milliseconds; the poll of the test application's console loop.
    static constexpr std::uint32_t shutdownPollingTime = 10;

    static constexpr const char* applicationOptionName = "name";
    static constexpr const char* applicationOptionDescription = "application name";
    static constexpr const char* localTcpPortOptionName = "localTcpPort";
    static constexpr const char* localTcpPortOptionDescription =
        "Local TCP port of this process used for interprocess communication.";
    static constexpr const char* settingsOptionName = "settings";
    static constexpr const char* settingsOptionDescription = "path to settings file";
    static constexpr const char* configOptionName = "config";
    static constexpr const char* configOptionDescription = "path to configuration file";
    static constexpr const char* coreOptionName = "core";
    static constexpr const char* coreOptionDescription = "core to bind the process to";
    static constexpr const char* debugBreakOptionName = "debugBreak";
    static constexpr const char* debugBreakOptionDescription =
        "Breaks the application during startup to attach debugger.";
    static constexpr const char* gatewayPortOptionName = "gatewayport";
    static constexpr const char* gatewayPortOptionDescription = "Tcp port of Rsc gateway";
    static constexpr const char* logLevelOptionName = "loglevel";
    static constexpr const char* logLevelOptionDescription = "log level (Off, Error, Warning, Info, Debug, Trace)";
    static constexpr const char* singleProcessOptionName = "singleProcess";
    static constexpr const char* singleProcessOptionDescription =
        "ignore the process configuration and runs all components in one process";
    static constexpr const char* kivVersionOptionName = "version";
    static constexpr const char* kivVersionOptionDescription = "returns the version of the KIV platform";
    // The environment variable whose default "gatewayport" sets.
    static constexpr const char* gatewayPortVariableName = "KivGatewayPort";
    static constexpr const char* systemDirVariableName = "KIV_PATH_SYSTEM_DIR";

    ApplicationBase(const String& name, bool loadSettings);
    ~ApplicationBase() override;

    ApplicationBase(const ApplicationBase&) = delete;
    ApplicationBase& operator=(const ApplicationBase&) = delete;

    String GetName() const override;

    // The whole life of the process up to the shutdown request: 0, or 1
    // after a failure of set-up or run (logged). Errors of the command line
    // leave it as exceptions.
    int Main(int argc, const char* const* argv, LogLevel logLevel);
    void Setup(LogLevel logLevel, const char* settingsPath);
    // True when the tear-down raised nothing; a second call does nothing.
    bool Dispose();

    void RestartSystem();

    void BuildCommandLine();
    void ParseCommandLine(int argc, const char* const* argv);
    void ProcessCommandline();
    void ApplyCommandlineSettings();
    void LoadSettings();

    void SetupBasicComponents(ApplicationSetupKind kind, ProcessKind processKind);
    void SetupRemoting(bool mainProcess);
    void SetupNotificationManager(bool mainProcess) const;
    void SetupSystem();
    void SetupScm();

    // Reports a failure: to the log at Fatal while logging is up, else to
    // standard output.
    void LogFatal(const String& message);

    const DefaultLibraryManager& GetDefaultLibraryManager() const;

    const Settings::AcfSettings& GetAcfSettings() const noexcept { return this->acfSettings; }
    const boost::program_options::variables_map& GetParsedOptions() const noexcept { return this->parsedOptions; }
    const String& GetSettingsPath() const noexcept { return this->settingsPath; }
    const String& GetConfigPath() const noexcept { return this->configPath; }
    std::int32_t GetCore() const noexcept { return this->core; }
    std::int32_t GetLocalTcpPort() const noexcept { return this->localTcpPort; }
    bool GetDebugBreak() const noexcept { return this->debugBreak; }
    bool IsSingleProcess() const noexcept { return this->singleProcess; }
    bool IsSingleProcessGiven() const noexcept { return this->singleProcessGiven; }
    const String& GetExecutablePath() const noexcept { return this->executablePath; }

protected:
    virtual void SetupInternal() = 0;
    virtual void SetupRemoting();
    virtual void SetupNotificationManager() const;
    virtual void SetupProcessManager();
    virtual void SetupSystemManager(bool mainProcess);
    virtual void DisposeInternal();
    virtual void BuildCommandLineInternal();

    void SetupBase(LogLevel logLevel, const char* settingsPathArgument);
    void SetupCommons(LogLevel logLevel);
    void SetupLogging(LogLevel logLevel);
    void DisposeCommons();
    void DisposeLogging();
    void DisposeNotificationManager() const;
    void DisposeRemoting();
    void DisposeProcessManager();
    void DisposeSystemManager();
    void DisposeCheckAppDomainSingletons();

    boost::program_options::options_description& GetOptionsDescription() noexcept { return this->optionsDescription; }

private:
    void ApplyProcessorBinding();

    bool loadSettings = false;
    String settingsPath;
    boost::program_options::options_description optionsDescription;
    boost::program_options::variables_map parsedOptions;
    String name;
    std::int32_t localTcpPort = 0;
    bool debugBreak = false;
    bool singleProcess = false;
    bool singleProcessGiven = false;
    // One-based processor number from the command line; 0: none given.
    std::int32_t core = 0;
    String configPath;
    String executablePath;
    Settings::AcfSettings acfSettings;
    bool commandLineBuilt = false;
    bool commandLineParsed = false;
    std::unique_ptr<Commons::Runtime::SignalHandler> signalHandler;
    std::shared_ptr<DefaultLibraryManager> defaultLibraryManager;
};

} // namespace Kiv::System::Acf::Internal
