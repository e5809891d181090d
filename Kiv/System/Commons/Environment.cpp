#include "Kiv/System/Commons/Environment.hpp"

#include "Kiv/Singleton.hpp"
#include "Kiv/TypeName.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/OpenSslAdapter.hpp"
#include "Kiv/System/Commons/Runtime/Process.hpp"
#include "Kiv/System/Commons/Security/IdentityStoreProvider.hpp"
#include "Kiv/System/Commons/Security/Internal/EngineManager.hpp"
#include "Kiv/System/Commons/Security/Internal/Settings/SecuritySettings.hpp"
#include "Kiv/System/Commons/Security/TrustStoreProvider.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Kiv::System::Commons
{

using Diagnostics::Logging::LogFormat;
using Diagnostics::Logging::LogLevel;

namespace
{

// Every setenv, unsetenv and getenv of the registry: the C library's
// environment is not safe against a writer running beside readers.
std::mutex environmentLock;

constexpr const char* secretVariableNames[] = {
    Security::Internal::EngineManager::SrkPassVariableName,
    Security::Internal::EngineManager::KeyPassVariableName,
};

constexpr const char* maskedValue = "********";

// A name the process environment can hold: not empty, no "=" (getenv would
// take "A=B" for A with a value beginning "B=").
bool IsEnvironmentName(const char* name)
{
    return name != nullptr && name[0] != '\0' && std::strchr(name, '=') == nullptr;
}

Environment::Data* FindData()
{
    return Environment::Data::IsCreated() ? &Environment::Data::GetInstance() : nullptr;
}

} // namespace

// Environment::Data

bool Environment::Data::AddDefaultVariable(const char* name, const String& value)
{
    if (name == nullptr)
    {
        return false;
    }
    const std::lock_guard<std::mutex> guard(this->mutex);
    return this->defaultVariables.emplace(String(name), value).second;
}

bool Environment::Data::AddOverriddenVariable(const char* name, const String& value)
{
    if (name == nullptr)
    {
        return false;
    }
    const std::lock_guard<std::mutex> guard(this->mutex);
    return this->overriddenVariables.emplace(String(name), value).second;
}

bool Environment::Data::SetDefaultVariable(const char* name, const String& value)
{
    if (name == nullptr)
    {
        return false;
    }
    const std::lock_guard<std::mutex> guard(this->mutex);
    const auto found = this->defaultVariables.find(String(name));
    if (found == this->defaultVariables.end())
    {
        return false;
    }
    found->second = value;
    return true;
}

bool Environment::Data::SetOverriddenVariable(const char* name, const String& value)
{
    if (name == nullptr)
    {
        return false;
    }
    const std::lock_guard<std::mutex> guard(this->mutex);
    const auto found = this->overriddenVariables.find(String(name));
    if (found == this->overriddenVariables.end())
    {
        return false;
    }
    found->second = value;
    return true;
}

void Environment::Data::GetVariableNames(std::set<String>& names) const
{
    names.clear();
    const std::lock_guard<std::mutex> guard(this->mutex);
    for (const auto& [name, value] : this->defaultVariables)
    {
        names.insert(name);
    }
    for (const auto& [name, value] : this->overriddenVariables)
    {
        names.insert(name);
    }
}

bool Environment::Data::TryGetVariableValue(const char* name, String& value) const
{
    if (name == nullptr)
    {
        return false;
    }
    const std::lock_guard<std::mutex> guard(this->mutex);
    const char* found = nullptr;
    if (GetVariableValueFrom(this->overriddenVariables, name, found) ||
        GetVariableValueFrom(this->defaultVariables, name, found))
    {
        value = found;
        return true;
    }
    return false;
}

bool Environment::Data::TryGetDefaultVariableValue(const char* name, String& value) const
{
    if (name == nullptr)
    {
        return false;
    }
    const std::lock_guard<std::mutex> guard(this->mutex);
    const char* found = nullptr;
    if (GetVariableValueFrom(this->defaultVariables, name, found))
    {
        value = found;
        return true;
    }
    return false;
}

std::vector<std::pair<String, String>> Environment::Data::GetVariables() const
{
    std::vector<std::pair<String, String>> variables;
    for (Entry& entry : this->GetEntries())
    {
        variables.emplace_back(std::move(entry.name),
                               std::move(entry.hasOverridden ? entry.overriddenValue : entry.defaultValue));
    }
    return variables;
}

bool Environment::Data::GetVariableValueFrom(const VariableMap& map, const char* name, const char*& value)
{
    value = nullptr;
    if (name == nullptr)
    {
        return false;
    }
    const auto found = map.find(String(name));
    if (found == map.end())
    {
        return false;
    }
    value = found->second.c_str();
    return true;
}

std::vector<Environment::Data::Entry> Environment::Data::GetEntries() const
{
    std::set<String> names;
    this->GetVariableNames(names);
    std::vector<Entry> entries;
    entries.reserve(names.size());
    const std::lock_guard<std::mutex> guard(this->mutex);
    for (const String& name : names)
    {
        Entry entry;
        entry.name = name;
        // A name may have gone between the two locks; it is then left out.
        const auto defaultValue = this->defaultVariables.find(name);
        if (defaultValue != this->defaultVariables.end())
        {
            entry.hasDefault = true;
            entry.defaultValue = defaultValue->second;
        }
        const auto overriddenValue = this->overriddenVariables.find(name);
        if (overriddenValue != this->overriddenVariables.end())
        {
            entry.hasOverridden = true;
            entry.overriddenValue = overriddenValue->second;
        }
        if (entry.hasDefault || entry.hasOverridden)
        {
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

void Environment::Data::LogVariables() const
{
    using Diagnostics::Logging::LogManager;
    Diagnostics::Logging::Internal::LogAdapter adapter =
        LogManager::GetInstance().CreateLogAdapter(Kiv::TypeName<Environment>().GetName().c_str());
    // Logged from a copy: an append delegate may read variables itself.
    for (const Entry& entry : this->GetEntries())
    {
        if (!entry.hasDefault)
        {
            continue;
        }
        const bool secret = IsSecretVariable(entry.name.c_str());
        const String& defaultValue = secret ? String(maskedValue) : entry.defaultValue;
        if (entry.hasOverridden)
        {
            const String& overriddenValue = secret ? String(maskedValue) : entry.overriddenValue;
            LogFormat(adapter, LogLevel::Debug, "{} = {} (is overriden, base value={})", entry.name, overriddenValue,
                      defaultValue);
        }
        else
        {
            LogFormat(adapter, LogLevel::Debug, "{} = {}", entry.name, defaultValue);
        }
    }
}

// Environment

void Environment::Setup()
{
    Ve::Internal::ServiceFactory::CreateServiceFactory();
    Data& data = Data::CreateInstance();
    data.AddDefaultVariable(KivBuildConfigVariableName, String(KivBuildConfigValue));
}

void Environment::SetupSettings(std::int32_t core)
{
    if (Runtime::Process::SetupCurrentProcess(core) != 0)
    {
        LogFormat(LogLevel::Warning, "Could not set up the scheduling of the process for core {0}.", core);
    }
    OpenSslAdapter::CreateInstance();
}

void Environment::SetupSecuritySettings(const String& securitySettingsPath)
{
    const Security::Internal::Settings::SecuritySettings settings =
        Security::Internal::Settings::SecuritySettings::LoadFromFile(securitySettingsPath);
    SetupIdentityStore(settings.GetIdentityStorePaths(), settings.GetIdentityStoreEditPath());
    SetupTrustStore(settings.GetTrustStorePaths(), settings.GetTrustStoreEditPath());
    Kiv::Singleton<Security::Internal::EngineManager>::CreateInstance(settings.GetTpmEngineName());
}

void Environment::SetupIdentityStore(const std::vector<String>& searchPaths, const String& editPath)
{
    Security::IdentityStoreProvider& provider = Security::IdentityStoreProvider::CreateInstance();
    for (const String& path : searchPaths)
    {
        provider.AddSearchPath(path, false);
    }
    provider.AddSearchPath(editPath, true);
}

void Environment::SetupTrustStore(const std::vector<String>& searchPaths, const String& editPath)
{
    Security::TrustStoreProvider& provider = Security::TrustStoreProvider::CreateInstance();
    for (const String& path : searchPaths)
    {
        provider.AddSearchPath(path, false);
    }
    provider.AddSearchPath(editPath, true);
}

void Environment::Dispose()
{
    Security::IdentityStoreProvider::DisposeInstance();
    Security::TrustStoreProvider::DisposeInstance();
    OpenSslAdapter::DisposeInstance();
    Kiv::Singleton<Security::Internal::EngineManager>::DisposeInstance();
    Data::DisposeInstance();
    if (Ve::Internal::ServiceFactory::IsCreated())
    {
        Ve::Internal::ServiceFactory::DisposeServiceFactory();
    }
}

bool Environment::GetVariableValue(const char* name, String& value)
{
    if (name == nullptr)
    {
        return false;
    }
    const Data* data = FindData();
    if (data != nullptr && data->TryGetVariableValue(name, value))
    {
        return true;
    }
    return ReadProcessEnvironment(name, value);
}

bool Environment::GetDefaultVariableValue(const char* name, String& value)
{
    if (name == nullptr)
    {
        return false;
    }
    const Data* data = FindData();
    if (data != nullptr && data->TryGetDefaultVariableValue(name, value))
    {
        return true;
    }
    return ReadProcessEnvironment(name, value);
}

bool Environment::SetVariable(const char* name, const String& value)
{
    Data& data = Data::GetInstance();
    if (name == nullptr)
    {
        return false;
    }
    // The registry only: the process environment is read without any lock of
    // ours (log4cplus, OpenSSL, the C library), so after start-up it is never
    // changed. Children get the value through BuildChildEnvironment.
    const std::lock_guard<std::mutex> guard(environmentLock);
    return data.SetOverriddenVariable(name, value) || data.SetDefaultVariable(name, value);
}

std::vector<std::string> Environment::BuildChildEnvironment()
{
    std::map<std::string, std::string> entries;
    const Data* data = FindData();
    const std::lock_guard<std::mutex> guard(environmentLock);
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
    {
        const std::string_view text(*entry);
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos || equals == 0)
        {
            continue;
        }
        entries.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
    }
    if (data != nullptr)
    {
        for (const auto& [name, value] : data->GetVariables())
        {
            const std::string text = name.GetStdString();
            if (IsEnvironmentName(text.c_str()) && text.find('\0') == std::string::npos &&
                value.find('\0') == String::npos)
            {
                entries[text] = value.GetStdString();
            }
        }
    }
    std::vector<std::string> environment;
    environment.reserve(entries.size());
    for (const auto& [name, value] : entries)
    {
        // Secrets never reach a child, whoever put them there.
        if (!IsSecretVariable(name.c_str()))
        {
            environment.push_back(name + "=" + value);
        }
    }
    return environment;
}

void Environment::RegisterEnvironmentVariables()
{
    Data* data = FindData();
    if (data == nullptr)
    {
        throw InvalidOperationException("Data of Environment was not created yet.");
    }
    std::vector<String> failed;
    {
        const std::lock_guard<std::mutex> guard(environmentLock);
        for (const auto& [name, value] : data->GetVariables())
        {
            if (name.empty())
            {
                continue;
            }
            // A secret is withheld: ExportLocked only removes it from the
            // process environment.
            if (!ExportLocked(name, value.c_str()) && !IsSecretVariable(name.c_str()))
            {
                failed.push_back(name);
            }
        }
    }
    // Logged outside the lock: an append delegate may read variables.
    for (const String& name : failed)
    {
        LogFormat(LogLevel::Error, "Could not register environment variable '{0}' to system.", name);
    }
}

bool Environment::RegisterEnvironmentVariable(const String& name, const char* value)
{
    const std::lock_guard<std::mutex> guard(environmentLock);
    return ExportLocked(name, value);
}

void Environment::LogVariables()
{
    Data::GetInstance().LogVariables();
}

bool Environment::IsSecretVariable(const char* name)
{
    if (name == nullptr)
    {
        return false;
    }
    for (const char* secret : secretVariableNames)
    {
        if (std::strcmp(name, secret) == 0)
        {
            return true;
        }
    }
    return false;
}

bool Environment::ExportLocked(const String& name, const char* value)
{
    if (IsSecretVariable(name.c_str()))
    {
        // Whatever the process environment held under the name (for example
        // from the parent) must not reach children either.
        ::unsetenv(name.c_str());
        return false;
    }
    if (value == nullptr || name.find('\0') != String::npos)
    {
        return false;
    }
    return ::setenv(name.c_str(), value, 1) == 0;
}

bool Environment::ReadProcessEnvironment(const char* name, String& value)
{
    if (!IsEnvironmentName(name))
    {
        return false;
    }
    const std::lock_guard<std::mutex> guard(environmentLock);
    const char* found = std::getenv(name);
    if (found == nullptr)
    {
        return false;
    }
    value = found;
    return true;
}

} // namespace Kiv::System::Commons
