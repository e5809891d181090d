#pragma once

#include "Tools/overlaycrypt/Logging.hpp"
#include "Tools/overlaycrypt/TokenManager.hpp"

#include <string>

namespace Tools::overlaycrypt {

// The recovery password kept in a file, protected by the best token.
class PasswordManager : Loggable<PasswordManager>
{
public:
    explicit PasswordManager(TokenManager& tokenManager);

    void SavePasswordToFile(const std::string& password, const std::string& file);
    // "" when the file names no available token.
    std::string ReadPasswordFromFile(const std::string& file);

    // Atomic replacement, mode 0600 from the first byte; throws on any failure.
    static void WriteFile(const std::string& path, const std::string& content);
    static std::string ReadFile(const std::string& path);

private:
    TokenManager* tokenManager;
};

} // namespace Tools::overlaycrypt
