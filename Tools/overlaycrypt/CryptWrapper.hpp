#pragma once

#include "Tools/overlaycrypt/IVolumeActivator.hpp"
#include "Tools/overlaycrypt/Logging.hpp"
#include "Tools/overlaycrypt/TokenHelpers.hpp"

#include <libcryptsetup.h>

#include <cstdint>
#include <optional>
#include <string>

namespace Tools::overlaycrypt {

// Key-derivation cost of new keyslots.
struct PbkdfSettings
{
    std::string type;
    std::string hash; // "" = the library's default
    std::uint32_t timeMs = 0;
    std::uint32_t iterations = 0;
    std::uint32_t maxMemoryKb = 0;
    std::uint32_t parallelThreads = 0;
    std::uint32_t flags = 0;
};

struct CryptSettings
{
    // Used for the keyslots added in the run that formats the volume.
    PbkdfSettings formatPbkdf{"argon2id", "", 1000, 0, 102400, 2, 0};
    // Set for keyslots added in other runs; none = cryptsetup's defaults.
    std::optional<PbkdfSettings> keySlotPbkdf;
};

// Owner of one cryptsetup context for a device or image file.
class CryptWrapper : Loggable<CryptWrapper>
{
public:
    CryptWrapper(const std::string& path, IVolumeActivator& activator, CryptSettings settings = {});
    ~CryptWrapper();
    CryptWrapper(const CryptWrapper&) = delete;
    CryptWrapper& operator=(const CryptWrapper&) = delete;

    void EnsureLoaded();
    bool Format(const std::string& password);
    bool AddKeySlot(const std::string& password, const Bytes& secret, int& slot);
    bool RemoveKeySlot(int slot);
    // The new token's id, or a negative value when cryptsetup refuses it.
    int AddTokenByJson(const std::string& json);
    bool RemoveToken(int id);
    std::string GetTokenJson(int id);
    bool CheckPassphrase(const std::string& password);
    // Tests the secret against one keyslot without creating a mapping.
    bool CheckKeySlot(const Bytes& secret, int slot);
    // cryptsetup's result in result when given.
    bool ActivateKeySlot(const Bytes& secret, int slot, const std::string& name, int* result = nullptr);

    crypt_device* Get() const { return device; }

private:
    crypt_device* device = nullptr;
    bool loaded = false;
    IVolumeActivator& activator;
    CryptSettings settings;
};

} // namespace Tools::overlaycrypt
