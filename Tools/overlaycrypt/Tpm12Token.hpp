#pragma once

#include "Tools/overlaycrypt/IToken.hpp"

#include <string>

namespace Tools::overlaycrypt {

// Binds the secret with a fresh 2048-bit bind key under the TPM 1.2 storage root key.
class Tpm12Token : public IToken
{
public:
    explicit Tpm12Token(std::string versionFile = DefaultTpmVersionFile);

    Bytes GetSecret(const TolvaneTokenInfo& info) override;
    void StoreSecret(TolvaneTokenInfo& info, const Bytes& secret) override;
    std::string GetName() override { return "Tpm12Token"; }
    bool IsAvaliable() override;
    int GetPriority() override { return 10; }

private:
    std::string versionFile;
};

} // namespace Tools::overlaycrypt
