#pragma once

#include "Tools/overlaycrypt/IToken.hpp"
#include "Tools/overlaycrypt/Logging.hpp"

#include <string>

namespace Tools::overlaycrypt {

// Seals the secret into a keyed-hash object under the owner hierarchy's primary key.
class Tpm2Token : public IToken, Loggable<Tpm2Token>
{
public:
    explicit Tpm2Token(std::string tcti, std::string versionFile = DefaultTpmVersionFile);

    Bytes GetSecret(const TolvaneTokenInfo& info) override;
    void StoreSecret(TolvaneTokenInfo& info, const Bytes& secret) override;
    std::string GetName() override { return "Tpm2Token"; }
    bool IsAvaliable() override;
    int GetPriority() override { return 20; }

private:
    std::string tcti;
    std::string versionFile;
};

} // namespace Tools::overlaycrypt
