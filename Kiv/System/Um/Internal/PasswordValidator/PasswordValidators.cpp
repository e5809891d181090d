#include "Kiv/System/Um/Internal/PasswordValidator/PasswordValidators.hpp"

#include "Kiv/System/Um/Internal/UmHelperFunctions.hpp"

#include <algorithm>
#include <cctype>

namespace Kiv::System::Um::Internal::PasswordValidator
{

namespace
{
template <class Predicate>
std::uint32_t CountBytes(const String& text, Predicate predicate)
{
    return static_cast<std::uint32_t>(
        std::count_if(text.begin(), text.end(), [&](char c) { return predicate(static_cast<unsigned char>(c)); }));
}
} // namespace

WCharCountValidator::WCharCountValidator(std::uint8_t minimum)
    : IPasswordValidator(UserManagerResponse::PasswordTooShort, minimum)
{
}

bool WCharCountValidator::MatchesCriteria(const String& password) const
{
    return CountBytes(password, [](unsigned char c) { return c < 0x80 || c > 0xBF; }) >= GetMinimum();
}

ASCIICountValidator::ASCIICountValidator(std::uint8_t minimum)
    : IPasswordValidator(UserManagerResponse::TooFewAsciiCharacters, minimum)
{
}

bool ASCIICountValidator::MatchesCriteria(const String& password) const
{
    return CountBytes(password, [](unsigned char c) { return std::isalpha(c) != 0; }) >= GetMinimum();
}

NumberCountValidator::NumberCountValidator(std::uint8_t minimum)
    : IPasswordValidator(UserManagerResponse::TooFewNumbers, minimum)
{
}

bool NumberCountValidator::MatchesCriteria(const String& password) const
{
    return CountBytes(password, [](unsigned char c) { return c >= '0' && c <= '9'; }) >= GetMinimum();
}

MixedCaseCountValidator::MixedCaseCountValidator(std::uint8_t minimum)
    : IPasswordValidator(UserManagerResponse::TooFewMixedcaseCharacters, minimum)
{
}

bool MixedCaseCountValidator::MatchesCriteria(const String& password) const
{
    const std::uint32_t upper = CountBytes(password, [](unsigned char c) { return std::isupper(c) != 0; });
    const std::uint32_t lower = CountBytes(password, [](unsigned char c) { return std::islower(c) != 0; });
    return password.empty() || (upper == 0 && lower == 0) || std::min(upper, lower) >= GetMinimum();
}

SymbolCountValidator::SymbolCountValidator(std::uint8_t minimum, const String& allowedSymbols)
    : IPasswordValidator(UserManagerResponse::TooFewSymbols, minimum), allowedSymbols(allowedSymbols)
{
}

bool SymbolCountValidator::MatchesCriteria(const String& password) const
{
    std::uint32_t total = 0;
    for (const char symbol : allowedSymbols)
    {
        total += static_cast<std::uint32_t>(std::count(password.begin(), password.end(), symbol));
    }
    return total >= GetMinimum();
}

ContainsUsernameValidator::ContainsUsernameValidator(const String& userName)
    : IPasswordValidator(UserManagerResponse::PasswordContainsUsername, 0), userName(userName)
{
}

bool ContainsUsernameValidator::MatchesCriteria(const String& password) const
{
    return userName.empty() || password.find(userName) == String::npos;
}

MatchesBlocklistValidator::MatchesBlocklistValidator(std::vector<String> blocklist)
    : IPasswordValidator(UserManagerResponse::PasswordOnBlocklist, 0), blocklist(std::move(blocklist))
{
}

bool MatchesBlocklistValidator::MatchesCriteria(const String& password) const
{
    return std::find(blocklist.begin(), blocklist.end(), password) == blocklist.end();
}

PasswordReusedValidator::PasswordReusedValidator(const std::vector<Config::Userpassword>& history, std::uint32_t count)
    : IPasswordValidator(UserManagerResponse::PasswordReused, count), history(history)
{
}

bool PasswordReusedValidator::MatchesCriteria(const String& password) const
{
    const std::size_t count = std::min<std::size_t>(GetMinimum(), history.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        if (UmHelperFunctions::CheckPasswordHash(history[i].GetHashedPassword(), password))
        {
            return false;
        }
    }
    return true;
}

} // namespace Kiv::System::Um::Internal::PasswordValidator
