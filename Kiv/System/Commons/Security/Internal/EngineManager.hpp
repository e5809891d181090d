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
// It also puts the TPM key pass phrase into the environment registry as
// "TPM_SRK_PASS" and "TPM_KEY_PASS". These are secret variables of the
// registry: they are never exported to the process environment, which every
// child process would inherit, and never logged (see Environment).
class EngineManager : private Diagnostics::Logging::Loggable<EngineManager>
{
public:
    static constexpr const char* SrkPassVariableName = "TPM_SRK_PASS";
    static constexpr const char* KeyPassVariableName = "TPM_KEY_PASS";

    struct EngineDeleter
    {
        // ENGINE_finish, then ENGINE_free; nothing for null.
        void operator()(engine_st* engine) const;
    };
    using EnginePtr = std::unique_ptr<engine_st, EngineDeleter>;

    // Without an engine name the process has no engine support. Raises
    // InvalidOperationException "OpenSSL TPM engine '{0}' not avaliable: {1}"
    // or "OpenSSL TPM engine '{0}' could not be initialized: {1}" when the
    // engine cannot be loaded or initialised; the variables are set all the
    // same. The environment registry must exist.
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
