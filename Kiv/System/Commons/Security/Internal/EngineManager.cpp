// The engine interface is the way OpenSSL 3 still offers to reach a TPM
// engine module; it is deprecated there, but not removed.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "Kiv/System/Commons/Security/Internal/EngineManager.hpp"

#include "Kiv/System/Commons/Environment.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <openssl/engine.h>
#include <openssl/err.h>

#include <string>

namespace Kiv::System::Commons::Security::Internal
{

namespace
{

// OpenSSL's error queue as one text, emptied on the way.
String TakeOpenSslErrors()
{
    std::string text;
    unsigned long code = 0;
    while ((code = ERR_get_error()) != 0)
    {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof(buffer));
        if (!text.empty())
        {
            text += "; ";
        }
        text += buffer;
    }
    return String(text);
}

} // namespace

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
        throw InvalidOperationException("OpenSSL TPM engine '{0}' not avaliable: {1}", engineName, TakeOpenSslErrors());
    }
    if (ENGINE_init(found) == 0)
    {
        // Only the structural reference is held yet.
        ENGINE_free(found);
        throw InvalidOperationException("OpenSSL TPM engine '{0}' could not be initialized: {1}", engineName,
                                        TakeOpenSslErrors());
    }
    return EnginePtr(found);
}

} // namespace Kiv::System::Commons::Security::Internal
