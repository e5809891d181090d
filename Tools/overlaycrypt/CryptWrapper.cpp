#include "Tools/overlaycrypt/CryptWrapper.hpp"

#include <stdexcept>

namespace Tools::overlaycrypt {

namespace {

crypt_pbkdf_type ToCryptsetup(const PbkdfSettings& settings)
{
    crypt_pbkdf_type result{};
    result.type = settings.type.c_str();
    result.hash = settings.hash.empty() ? nullptr : settings.hash.c_str();
    result.time_ms = settings.timeMs;
    result.iterations = settings.iterations;
    result.max_memory_kb = settings.maxMemoryKb;
    result.parallel_threads = settings.parallelThreads;
    result.flags = settings.flags;
    return result;
}

} // namespace

CryptWrapper::CryptWrapper(const std::string& path, IVolumeActivator& activator, CryptSettings settings)
    : activator(activator)
    , settings(std::move(settings))
{
    if (crypt_init(&device, path.c_str()) < 0)
    {
        device = nullptr;
        throw std::invalid_argument(fmt::format("could not initialize crypt device: {}", path));
    }
}

CryptWrapper::~CryptWrapper()
{
    crypt_free(device);
}

void CryptWrapper::EnsureLoaded()
{
    if (loaded)
    {
        return;
    }
    if (crypt_load(device, nullptr, nullptr) < 0)
    {
        throw std::invalid_argument("crypt_load failed");
    }
    if (settings.keySlotPbkdf)
    {
        crypt_pbkdf_type pbkdf = ToCryptsetup(*settings.keySlotPbkdf);
        if (crypt_set_pbkdf_type(device, &pbkdf) < 0)
        {
            throw std::invalid_argument("crypt_set_pbkdf_type failed");
        }
    }
    loaded = true;
}

bool CryptWrapper::Format(const std::string& password)
{
    GetLogger().Log(log4cplus::DEBUG_LOG_LEVEL, "formating");
    crypt_pbkdf_type pbkdf = ToCryptsetup(settings.formatPbkdf);
    crypt_params_luks2 params{};
    params.pbkdf = &pbkdf;
    params.sector_size = 512;
    params.label = "encryptedoverlay";
    params.subsystem = "encryptedoverlay";
    if (crypt_format(device, CRYPT_LUKS2, "aes", "xts-plain64", nullptr, nullptr, 64, &params) < 0)
    {
        GetLogger().Log(log4cplus::ERROR_LOG_LEVEL, "formating failed");
        return false;
    }
    loaded = true;
    if (crypt_keyslot_add_by_volume_key(device, CRYPT_ANY_SLOT, nullptr, 0, password.data(), password.size()) < 0)
    {
        GetLogger().Log(log4cplus::ERROR_LOG_LEVEL, "add keyslot failed after formatting");
        return false;
    }
    return true;
}

bool CryptWrapper::AddKeySlot(const std::string& password, const Bytes& secret, int& slot)
{
    EnsureLoaded();
    GetLogger().Log(log4cplus::DEBUG_LOG_LEVEL, "add keyslot");
    int result = crypt_keyslot_add_by_passphrase(device, slot, password.data(), password.size(),
                                                 reinterpret_cast<const char*>(secret.data()), secret.size());
    if (result < 0)
    {
        GetLogger().Log(log4cplus::ERROR_LOG_LEVEL, "add new keyslot failed");
        return false;
    }
    GetLogger().Log(log4cplus::DEBUG_LOG_LEVEL, "keyslot added {0}", result);
    slot = result;
    return true;
}

bool CryptWrapper::RemoveKeySlot(int slot)
{
    EnsureLoaded();
    return crypt_keyslot_destroy(device, slot) >= 0;
}

int CryptWrapper::AddTokenByJson(const std::string& json)
{
    EnsureLoaded();
    return crypt_token_json_set(device, CRYPT_ANY_TOKEN, json.c_str());
}

bool CryptWrapper::RemoveToken(int id)
{
    EnsureLoaded();
    return crypt_token_json_set(device, id, nullptr) >= 0;
}

std::string CryptWrapper::GetTokenJson(int id)
{
    EnsureLoaded();
    const char* json = nullptr;
    if (crypt_token_json_get(device, id, &json) < 0 || json == nullptr)
    {
        return {};
    }
    return json;
}

bool CryptWrapper::CheckPassphrase(const std::string& password)
{
    EnsureLoaded();
    return crypt_activate_by_passphrase(device, nullptr, CRYPT_ANY_SLOT, password.data(), password.size(), 0) >= 0;
}

bool CryptWrapper::CheckKeySlot(const Bytes& secret, int slot)
{
    EnsureLoaded();
    return crypt_activate_by_passphrase(device, nullptr, slot, reinterpret_cast<const char*>(secret.data()),
                                        secret.size(), 0)
        >= 0;
}

bool CryptWrapper::ActivateKeySlot(const Bytes& secret, int slot, const std::string& name, int* result)
{
    EnsureLoaded();
    GetLogger().Log(log4cplus::DEBUG_LOG_LEVEL, "keyslot unlock: {0}", slot);
    int rc = activator.Activate(device, slot, secret, name);
    if (result != nullptr)
    {
        *result = rc;
    }
    if (rc >= 0)
    {
        return true;
    }
    GetLogger().Log(log4cplus::DEBUG_LOG_LEVEL, "keyslot unlock failed: {0}", slot);
    return false;
}

} // namespace Tools::overlaycrypt
