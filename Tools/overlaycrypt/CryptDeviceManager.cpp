#include "Tools/overlaycrypt/CryptDeviceManager.hpp"

#include <cerrno>
#include <stdexcept>

namespace Tools::overlaycrypt {

CryptDeviceManager::CryptDeviceManager(const std::string& path, TokenManager& tokenManager,
                                       IVolumeActivator& activator, CryptSettings settings)
    : crypt(path, activator, std::move(settings))
    , tokenManager(&tokenManager)
{
}

void CryptDeviceManager::EnableEncryption(const std::string& password)
{
    // An empty recovery password would open the volume for anyone.
    if (password.empty())
    {
        throw std::runtime_error("empty recover password refused");
    }
    if (!crypt.Format(password))
    {
        throw std::runtime_error("formating device failed");
    }
    BindDevice(password);
}

void CryptDeviceManager::BindDevice(const std::string& password)
{
    GetLogger().Log(log4cplus::DEBUG_LOG_LEVEL, "BindDevice");
    if (password.empty())
    {
        throw std::runtime_error("empty recover password refused");
    }
    IToken* token = tokenManager->GetBestToken();
    // The old binding stays until the new one is complete, so that a failure
    // on the way never leaves the volume without a working token.
    auto oldTokens = FindOwnTokens();

    Bytes secret(SecretLength);
    if (!FillRandom(secret))
    {
        throw std::runtime_error("failed to generate password");
    }
    int slot = -1;
    if (!crypt.AddKeySlot(password, secret, slot))
    {
        throw std::runtime_error("failed to add new keyslot");
    }
    GetLogger().Log(log4cplus::DEBUG_LOG_LEVEL, "StoreSecretInToken keySlot: {0}", slot);
    TolvaneTokenInfo record(slot, token->GetName());
    try
    {
        token->StoreSecret(record, secret);
    }
    catch (...)
    {
        GetLogger().Log(log4cplus::DEBUG_LOG_LEVEL, "RemoveKeySlot: {0}", slot);
        crypt.RemoveKeySlot(slot);
        throw;
    }
    std::string json = record.ToJson();
    GetLogger().Log(log4cplus::DEBUG_LOG_LEVEL, "AddTokenByJson: {0}", json);
    if (crypt.AddTokenByJson(json) < 0)
    {
        GetLogger().Log(log4cplus::DEBUG_LOG_LEVEL, "RemoveKeySlot: {0}", slot);
        crypt.RemoveKeySlot(slot);
        throw std::runtime_error("failed to store token in luks header");
    }
    RemoveTokens(oldTokens);
}

std::vector<std::pair<int, std::vector<std::int32_t>>> CryptDeviceManager::FindOwnTokens()
{
    std::vector<std::pair<int, std::vector<std::int32_t>>> result;
    for (int id = 0; id < MaxTokens; ++id)
    {
        std::string json = crypt.GetTokenJson(id);
        if (json.empty())
        {
            continue;
        }
        TolvaneTokenInfo record;
        if (record.Parse(json))
        {
            result.emplace_back(id, record.GetKeySlots());
        }
    }
    return result;
}

void CryptDeviceManager::RemoveTokens(const std::vector<std::pair<int, std::vector<std::int32_t>>>& tokens)
{
    for (const auto& [id, slots] : tokens)
    {
        for (std::int32_t slot : slots)
        {
            crypt.RemoveKeySlot(slot);
        }
        crypt.RemoveToken(id);
    }
}

void CryptDeviceManager::RemoveOwnTokens()
{
    RemoveTokens(FindOwnTokens());
}

bool CryptDeviceManager::UnprotectDevice(const std::string& name)
{
    return Unlock(name) == UnlockOutcome::Opened;
}

UnlockOutcome CryptDeviceManager::Unlock(const std::string& name)
{
    bool bindingWorks = false;
    for (int id = 0; id < MaxTokens; ++id)
    {
        if (TryToUnlockWithToken(id, name, bindingWorks))
        {
            GetLogger().Log(log4cplus::DEBUG_LOG_LEVEL, "UnprotectDevice succes try: {}", id);
            return UnlockOutcome::Opened;
        }
    }
    return bindingWorks ? UnlockOutcome::BindingWorks : UnlockOutcome::NeedsRecovery;
}

bool CryptDeviceManager::TryToUnlockWithToken(int id, const std::string& name)
{
    bool bindingWorks = false;
    return TryToUnlockWithToken(id, name, bindingWorks);
}

bool CryptDeviceManager::TryToUnlockWithToken(int id, const std::string& name, bool& bindingWorks)
{
    GetLogger().Log(log4cplus::DEBUG_LOG_LEVEL, "trying to unlock slot: {}", id);
    try
    {
        std::string json = crypt.GetTokenJson(id);
        if (json.empty())
        {
            GetLogger().Log(log4cplus::DEBUG_LOG_LEVEL, "empty json string TryToUnlockWithToken failed");
            return false;
        }
        TolvaneTokenInfo record;
        if (!record.Parse(json))
        {
            GetLogger().Log(log4cplus::DEBUG_LOG_LEVEL, "can not parse json string TryToUnlockWithToken failed");
            return false;
        }
        IToken* token = tokenManager->FindToken(record.GetBindingType());
        if (token == nullptr)
        {
            GetLogger().Log(log4cplus::DEBUG_LOG_LEVEL,
                            "no valid token found for unlocking TryToUnlockWithToken failed");
            return false;
        }
        GetLogger().Log(log4cplus::DEBUG_LOG_LEVEL, "get secret from token {}", token->GetName());
        Bytes secret = token->GetSecret(record);
        for (std::int32_t slot : record.GetKeySlots())
        {
            int result = 0;
            if (crypt.ActivateKeySlot(secret, slot, name, &result))
            {
                GetLogger().Log(log4cplus::DEBUG_LOG_LEVEL, "unlocked successful");
                return true;
            }
            // A refused passphrase is cryptsetup's -EPERM; anything else may be the
            // name or the device mapper, so ask the keyslot alone.
            if (result != -EPERM && crypt.CheckKeySlot(secret, slot))
            {
                bindingWorks = true;
            }
        }
        return false;
    }
    catch (const std::exception& e)
    {
        GetLogger().Log(log4cplus::ERROR_LOG_LEVEL, "unlock failed with {}", e.what());
        return false;
    }
}

bool CryptDeviceManager::TryRecoverDevice(const std::string& password)
{
    GetLogger().Log(log4cplus::DEBUG_LOG_LEVEL, "try to recover with recovery password");
    if (!CheckPassword(password))
    {
        GetLogger().Log(log4cplus::ERROR_LOG_LEVEL, "Failed to recover device: wrong recover password");
        return false;
    }
    GetLogger().Log(log4cplus::DEBUG_LOG_LEVEL, "recover password seems correct");
    try
    {
        BindDevice(password);
    }
    catch (const std::exception& e)
    {
        GetLogger().Log(log4cplus::ERROR_LOG_LEVEL, "Failed to recover device: {}", e.what());
        return false;
    }
    return true;
}

bool CryptDeviceManager::CheckPassword(const std::string& password)
{
    return crypt.CheckPassphrase(password);
}

} // namespace Tools::overlaycrypt
