#pragma once

#include "Tools/overlaycrypt/TokenHelpers.hpp"
#include "Tools/overlaycrypt/TolvaneTokenInfo.hpp"

#include <string>

namespace Tools::overlaycrypt {

// A hardware token that protects a secret for a token record.
class IToken
{
public:
    virtual ~IToken() = default;
    virtual Bytes GetSecret(const TolvaneTokenInfo& info) = 0;
    virtual void StoreSecret(TolvaneTokenInfo& info, const Bytes& secret) = 0;
    virtual std::string GetName() = 0;
    virtual bool IsAvaliable() = 0;
    virtual int GetPriority() = 0;
};

} // namespace Tools::overlaycrypt
