// The engine interface is the way OpenSSL 3 still offers to reach a TPM
// engine module; it is deprecated there, but not removed.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "Kiv/System/Commons/Security/Internal/EngineManager.hpp"

#include "Kiv/System/Commons/Environment.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslError.hpp"

#include <openssl/engine.h>

namespace Kiv::System::Commons::Security::Internal
{

void EngineManager::EngineDeleter::operator()(engine_st* engine) const
{
    if (engine != nullptr)
    {
        ENGINE_finish(engine);
        ENGINE_free(engine);
    }
}

EngineManager::EngineManager(const String& engineName)
    : EngineManager(engineName, String())
{
}

EngineManager::EngineManager(const String& engineName, const String& tpmKeyPassPhrase)
    : engine(LoadAndInitEngine(engineName, tpmKeyPassPhrase))
{
}

EngineManager::~EngineManager() = default;

engine_st* EngineManager::GetEngine() const
{
    if (!this->engine)
    {
        throw InvalidOperationException("Target has no ENGINE-support. Please verify settings");
    }
    return this->engine.get();
}

EngineManager::EnginePtr EngineManager::LoadAndInitEngine(const String& engineName, const String& tpmKeyPassPhrase)
{
    // Secret variables of the registry: Environment never exports them.
    Environment::Data& data = Environment::Data::GetInstance();
    for (const char* name : {SrkPassVariableName, KeyPassVariableName})
    {
        data.AddDefaultVariable(name, tpmKeyPassPhrase);
    }
    for (const char* name : {SrkPassVariableName, KeyPassVariableName})
    {
        Environment::SetVariable(name, tpmKeyPassPhrase);
    }

    if (engineName.empty())
    {
        return EnginePtr();
    }
    ENGINE* found = ENGINE_by_id(engineName.c_str());
    if (found == nullptr)
    {
        throw InvalidOperationException(
            "OpenSSL TPM engine '{0}' not avaliable: {1}", engineName, OpenSslError::GetErrorMessage());
    }
    // Handed over before the initialisation, which may already need the
    // storage root key. The engine copies the text; the command is
    // mandatory, so an engine that cannot take a configured pass phrase is
    // refused here instead of failing at each key later. OpenSSL's error
    // text names the command, never its argument.
    bool accepted = true;
    if (!tpmKeyPassPhrase.empty())
    {
        for (const char* command : {SrkPassCommandName, KeyPassCommandName})
        {
            accepted = accepted && ENGINE_ctrl_cmd_string(found, command, tpmKeyPassPhrase.c_str(), 0) == 1;
        }
    }
    if (!accepted || ENGINE_init(found) == 0)
    {
        // Only the structural reference is held yet.
        ENGINE_free(found);
        throw InvalidOperationException(
            "OpenSSL TPM engine '{0}' could not be initialized: {1}", engineName, OpenSslError::GetErrorMessage());
    }
    return EnginePtr(found);
}

} // namespace Kiv::System::Commons::Security::Internal
