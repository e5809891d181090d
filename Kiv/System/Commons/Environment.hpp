#pragma once

#include <string>

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/BasicString.hpp"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace Kiv::System::Commons
{

// The process's registry of the framework's named variables, and the core
// library's start-up and tear-down.
//
// A variable has a default value, an overridden value or both; the overridden
// one is in force. Names the registry does not know are looked up in the
// process environment. At start-up the known variables are exported to the
// process environment (RegisterEnvironmentVariables), so that libraries see
// the same values, except the secret ones (IsSecretVariable): these stay in
// the registry only and are removed from the process environment. After
// start-up the process environment is not changed any more: children get an
// environment built from the registry.
//
// Locking: the registry's maps are guarded by its own mutex. Every setenv,
// unsetenv and getenv that the registry does is made under one process-wide
// lock (taken before the registry's mutex where both are needed), so
// SetVariable may run while other threads read variables. Code that calls
// getenv or setenv past this class is not covered by that lock.
class Environment
{
public:
    // The folder of the running executable; defined by the host right after
    // Setup.
    static constexpr const char* KivBinaryDirVariableName = "@KIV_PATH_BINARY_DIR";
    static constexpr const char* KivBuildConfigVariableName = "@KIV_BUILD_CONFIG";
    static constexpr const char* KivBuildConfigValue = "Release";

    // The registry itself, one per process in the AppDomain.
    class Data : public Kiv::AppDomainSingleton<Data>
    {
    public:
        using VariableMap = std::map<String, String>;

        ~Data() = default;
        Data(const Data&) = delete;
        Data& operator=(const Data&) = delete;

        // Insert a value; false, with the existing one kept, when the name has
        // such a value already (or is null).
        bool AddDefaultVariable(const char* name, const String& value);
        bool AddOverriddenVariable(const char* name, const String& value);
        // Replace a value; false, with nothing changed, when the name has none.
        bool SetDefaultVariable(const char* name, const String& value);
        bool SetOverriddenVariable(const char* name, const String& value);

        // The names of both layers, ordered, each once.
        void GetVariableNames(std::set<String>& names) const;

        // The value of the name in force (overridden, else default); false when
        // the registry does not know the name.
        bool TryGetVariableValue(const char* name, String& value) const;
        bool TryGetDefaultVariableValue(const char* name, String& value) const;

        // Every known name with the value in force, ordered by name.
        std::vector<std::pair<String, String>> GetVariables() const;

        // Points value at the stored characters of the name in the map (valid
        // while the entry lives), or null. The map is not locked here: for
        // maps the caller holds, or while no other thread writes.
        static bool GetVariableValueFrom(const VariableMap& map, const char* name, const char*& value);

        // Lists every name that has a default value at level Debug, with the
        // overridden value first where there is one; secret values are
        // masked. Raises the AppDomain singleton errors without a log manager.
        void LogVariables() const;

    private:
        friend class Kiv::AppDomainSingleton<Data>;
        Data() = default;

        struct Entry
        {
            String name;
            bool hasDefault = false;
            String defaultValue;
            bool hasOverridden = false;
            String overriddenValue;
        };
        std::vector<Entry> GetEntries() const;

        mutable std::mutex mutex;
        VariableMap defaultVariables;    // guarded by mutex
        VariableMap overriddenVariables; // guarded by mutex
    };

    Environment() = delete;

    // Creates the operating-system service factory and the registry, and
    // defines "@KIV_BUILD_CONFIG".
    static void Setup();
    // Sets up the scheduling of the process (Process::SetupCurrentProcess)
    // and creates the OpenSSL adapter.
    static void SetupSettings(std::int32_t core);
    // Reads the security settings and sets up the store providers and the
    // TPM engine manager from them.
    static void SetupSecuritySettings(const String& securitySettingsPath);
    static void SetupIdentityStore(const std::vector<String>& searchPaths, const String& editPath);
    static void SetupTrustStore(const std::vector<String>& searchPaths, const String& editPath);
    // Removes whatever of the above exists, in the reverse order, the service
    // factory last.
    static void Dispose();

    // The value in force, else the process environment's; false, with value
    // unchanged, when neither has the name. Never raises.
    static bool GetVariableValue(const char* name, String& value);
    // As GetVariableValue with the default values only.
    static bool GetDefaultVariableValue(const char* name, String& value);
    // Changes the value in force of a known variable; false, with nothing
    // changed, for a name the registry does not know. The process environment
    // is left alone: other code reads it without this class's lock. Children
    // started through Runtime::Process see the new value (see
    // BuildChildEnvironment). Raises the AppDomain singleton errors without a
    // registry.
    static bool SetVariable(const char* name, const String& value);

    // The environment a child process starts with, as "NAME=value" entries:
    // the process environment with every registry variable at its value in
    // force, without the secret variables and without names the environment
    // cannot hold. Works without a registry too.
    static std::vector<std::string> BuildChildEnvironment();

    // Exports every known variable; raises InvalidOperationException "Data of
    // Environment was not created yet." without a registry. A name that cannot
    // be exported is logged and skipped.
    static void RegisterEnvironmentVariables();
    // setenv with overwrite; true when it succeeded. A secret variable is not
    // exported but removed from the process environment, and the result is
    // false.
    static bool RegisterEnvironmentVariable(const String& name, const char* value);

    static void LogVariables();

    // Variables that hold secrets (the TPM pass phrases).
    static bool IsSecretVariable(const char* name);

private:
    // Both under the environment lock.
    static bool ExportLocked(const String& name, const char* value);
    static bool ReadProcessEnvironment(const char* name, String& value);
};

} // namespace Kiv::System::Commons
