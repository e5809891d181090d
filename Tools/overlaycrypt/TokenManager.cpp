#include "Tools/overlaycrypt/TokenManager.hpp"

#include <stdexcept>

namespace Tools::overlaycrypt {

void TokenManager::AddToken(std::unique_ptr<IToken> token)
{
    if (!token->IsAvaliable())
    {
        GetLogger().Log(log4cplus::DEBUG_LOG_LEVEL, "token {} is not avaliable, skipping", token->GetName());
        return;
    }
    std::string name = token->GetName();
    GetLogger().Log(log4cplus::DEBUG_LOG_LEVEL, "added token {} to supported list prio: {}", name, token->GetPriority());
    if (!tokens.emplace(name, std::move(token)).second)
    {
        throw std::runtime_error(fmt::format("TokenManager::AddToken binding type {} already exists", name));
    }
}

IToken* TokenManager::GetBestToken() const
{
    if (tokens.empty())
    {
        throw std::runtime_error("no token found (TokenManager::GetBestToken())");
    }
    IToken* best = tokens.begin()->second.get();
    for (const auto& [name, token] : tokens)
    {
        if (token->GetPriority() > best->GetPriority())
        {
            best = token.get();
        }
    }
    return best;
}

IToken* TokenManager::FindToken(const std::string& name) const
{
    auto it = tokens.find(name);
    return it == tokens.end() ? nullptr : it->second.get();
}

} // namespace Tools::overlaycrypt
