#pragma once

#include "Kiv/System/Um/Internal/Config/Userpassword.hpp"
#include "Kiv/System/Um/Internal/PasswordValidator/IPasswordValidator.hpp"

#include <cstdint>
#include <vector>

namespace Kiv::System::Um::Internal::PasswordValidator
{

// Counts are of bytes of the UTF-8 password unless said otherwise; a rule is
// satisfied when its count is at least the minimum.

// Code 6: characters, a character being every byte that is no UTF-8
// continuation byte.
class WCharCountValidator : public IPasswordValidator
{
public:
    explicit WCharCountValidator(std::uint8_t minimum);
    bool MatchesCriteria(const String& password) const override;
    bool IsPersonalisedValidator() const override { return false; }
};

// Code 19: letters by the C library's classification.
class ASCIICountValidator : public IPasswordValidator
{
public:
    explicit ASCIICountValidator(std::uint8_t minimum);
    bool MatchesCriteria(const String& password) const override;
    bool IsPersonalisedValidator() const override { return false; }
};

// Code 21: digits 0 to 9.
class NumberCountValidator : public IPasswordValidator
{
public:
    explicit NumberCountValidator(std::uint8_t minimum);
    bool MatchesCriteria(const String& password) const override;
    bool IsPersonalisedValidator() const override { return false; }
};

// Code 20: the smaller of the upper- and lower-case counts; a password with
// no letter of either case satisfies it.
class MixedCaseCountValidator : public IPasswordValidator
{
public:
    explicit MixedCaseCountValidator(std::uint8_t minimum);
    bool MatchesCriteria(const String& password) const override;
    bool IsPersonalisedValidator() const override { return false; }
};

// Code 22: for each allowed symbol (a repeated one counts again) its
// occurrences in the password.
class SymbolCountValidator : public IPasswordValidator
{
public:
    SymbolCountValidator(std::uint8_t minimum, const String& allowedSymbols);
    bool MatchesCriteria(const String& password) const override;
    bool IsPersonalisedValidator() const override { return false; }

private:
    String allowedSymbols;
};

// Code 17: the user name must not occur in the password (case-sensitive).
class ContainsUsernameValidator : public IPasswordValidator
{
public:
    explicit ContainsUsernameValidator(const String& userName);
    bool MatchesCriteria(const String& password) const override;
    bool IsPersonalisedValidator() const override { return true; }

private:
    String userName;
};

// Code 16: the whole password must equal no entry.
class MatchesBlocklistValidator : public IPasswordValidator
{
public:
    explicit MatchesBlocklistValidator(std::vector<String> blocklist);
    bool MatchesCriteria(const String& password) const override;
    bool IsPersonalisedValidator() const override { return false; }

private:
    std::vector<String> blocklist;
};

// Code 18: the password must verify against none of the first `count`
// history entries.
class PasswordReusedValidator : public IPasswordValidator
{
public:
    PasswordReusedValidator(const std::vector<Config::Userpassword>& history, std::uint32_t count);
    bool MatchesCriteria(const String& password) const override;
    bool IsPersonalisedValidator() const override { return true; }

private:
    std::vector<Config::Userpassword> history;
};

} // namespace Kiv::System::Um::Internal::PasswordValidator
