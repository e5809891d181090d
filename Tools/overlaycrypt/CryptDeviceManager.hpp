#pragma once

#include "Tools/overlaycrypt/CryptWrapper.hpp"
#include "Tools/overlaycrypt/Logging.hpp"
#include "Tools/overlaycrypt/TokenManager.hpp"

#include <string>
#include <utility>
#include <vector>

namespace Tools::overlaycrypt {

// Why an unlock did not open the volume.
enum class UnlockOutcome
{
    Opened,
    // A token's secret opens its keyslot, yet the activation failed (for example
    // the name is busy): a new binding would not help, so no recovery.
    BindingWorks,
    // No token gave a secret that a keyslot accepts: recovery may rebind.
    NeedsRecovery,
};

// The tool's volume actions on one LUKS2 device or image.
class CryptDeviceManager : Loggable<CryptDeviceManager>
{
public:
    static constexpr int MaxTokens = 32;
    static constexpr std::size_t SecretLength = 32;

    CryptDeviceManager(const std::string& path, TokenManager& tokenManager, IVolumeActivator& activator,
                       CryptSettings settings = {});

    void EnableEncryption(const std::string& password);
    void BindDevice(const std::string& password);
    bool UnprotectDevice(const std::string& name);
    UnlockOutcome Unlock(const std::string& name);
    bool TryToUnlockWithToken(int id, const std::string& name);
    bool TryRecoverDevice(const std::string& password);
    bool CheckPassword(const std::string& password);
    void RemoveOwnTokens();

    CryptWrapper& GetWrapper() { return crypt; }

private:
    // Token ids of this tool's type with the keyslots each names.
    std::vector<std::pair<int, std::vector<std::int32_t>>> FindOwnTokens();
    void RemoveTokens(const std::vector<std::pair<int, std::vector<std::int32_t>>>& tokens);
    bool TryToUnlockWithToken(int id, const std::string& name, bool& bindingWorks);

    CryptWrapper crypt;
    TokenManager* tokenManager;
};

} // namespace Tools::overlaycrypt
