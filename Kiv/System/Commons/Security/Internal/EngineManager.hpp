#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

#include <memory>

struct engine_st;

namespace Kiv::System::Commons::Security::Internal
{

// The process's OpenSSL engine for the TPM, loaded and initialised once at
// start-up (Singleton<EngineManager>) and released when the manager goes.
//
// The TPM pass phrase reaches the engine through the engine's control
// commands "TPM_SRK_PASS" (storage root key) and "TPM_KEY_PASS" (its keys),
// sent before the engine is initialised; the manager keeps no copy. It never
// goes through the process environment, which every child process would
// inherit. The environment registry records the two names as secret
// variables (never exported, masked in the log), as the framework's
// configuration expects them there. The pass phrase is never logged.
//
// Built during the single-threaded start-up; GetEngine may then be called
// from any thread.
class EngineManager : private Diagnostics::Logging::Loggable<EngineManager>
{
public:
    static constexpr const char* SrkPassVariableName = "TPM_SRK_PASS";
    static constexpr const char* KeyPassVariableName = "TPM_KEY_PASS";
    // The engine's control commands that take the pass phrases.
    static constexpr const char* SrkPassCommandName = "TPM_SRK_PASS";
    static constexpr const char* KeyPassCommandName = "TPM_KEY_PASS";

    struct EngineDeleter
    {
        // ENGINE_finish, then ENGINE_free; nothing for null.
        void operator()(engine_st* engine) const;
    };
    using EnginePtr = std::unique_ptr<engine_st, EngineDeleter>;

    // Without an engine name the process has no engine support. Raises
    // InvalidOperationException "OpenSSL TPM engine '{0}' not avaliable: {1}"
    // when OpenSSL finds no engine of that identifier, and "OpenSSL TPM
    // engine '{0}' could not be initialized: {1}" when the engine refuses
    // the pass phrase or its initialisation; no engine is held then. The
    // environment registry must exist.
    explicit EngineManager(const String& engineName);
    EngineManager(const String& engineName, const String& tpmKeyPassPhrase);
    ~EngineManager();

    EngineManager(const EngineManager&) = delete;
    EngineManager& operator=(const EngineManager&) = delete;

    // InvalidOperationException "Target has no ENGINE-support. Please verify
    // settings" when no engine is held.
    engine_st* GetEngine() const;

private:
    static EnginePtr LoadAndInitEngine(const String& engineName, const String& tpmKeyPassPhrase);

    EnginePtr engine;
};

} // namespace Kiv::System::Commons::Security::Internal
