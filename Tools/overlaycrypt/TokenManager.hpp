#pragma once

#include "Tools/overlaycrypt/IToken.hpp"
#include "Tools/overlaycrypt/Logging.hpp"

#include <map>
#include <memory>
#include <string>

namespace Tools::overlaycrypt {

// The tokens available on this controller, by name; one run's worth.
class TokenManager : Loggable<TokenManager>
{
public:
    // Keeps the token only when it is available; a second token of one name throws.
    void AddToken(std::unique_ptr<IToken> token);
    IToken* GetBestToken() const;
    IToken* FindToken(const std::string& name) const;
    bool HasTokens() const { return !tokens.empty(); }

private:
    std::map<std::string, std::unique_ptr<IToken>> tokens;
};

} // namespace Tools::overlaycrypt
