#include "Kiv/System/Um/Internal/UmHelperFunctions.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Um/Internal/LookupTable.hpp"
#include "Kiv/System/Um/Internal/Sha256Crypt.hpp"

#include <boost/tokenizer.hpp>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <limits>
#include <string>

namespace Kiv::System::Um::Internal
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;

namespace
{

std::atomic<std::uint32_t> passwordHashRounds{UmHelperFunctions::DefaultPasswordHashRounds};

std::vector<std::uint8_t> RandomBytes(std::size_t count)
{
    std::vector<std::uint8_t> bytes(count, 0);
    if (!UmHelperFunctions::GetRandom(bytes))
    {
        throw System::Commons::InvalidOperationException("Random generator failed");
    }
    return bytes;
}

// "rounds=N" with N a decimal number: the published scheme's round field.
bool TryParseRounds(const std::string& piece, std::uint32_t& rounds)
{
    static constexpr std::string_view prefix = "rounds=";
    if (piece.compare(0, prefix.size(), prefix) != 0)
    {
        return false;
    }
    const char* first = piece.data() + prefix.size();
    const char* last = piece.data() + piece.size();
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last || value > Sha256Crypt::MaxRounds ||
        value < Sha256Crypt::MinRounds)
    {
        return false;
    }
    rounds = static_cast<std::uint32_t>(value);
    return true;
}

} // namespace

bool UmHelperFunctions::GetRandom(std::vector<std::uint8_t>& bytes)
{
    if (bytes.empty())
    {
        return true;
    }
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    {
        return false;
    }
    return RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) == 1;
}

bool UmHelperFunctions::GetRandomUint32(std::uint32_t* value)
{
    return value != nullptr && RAND_bytes(reinterpret_cast<unsigned char*>(value), sizeof(*value)) == 1;
}

String UmHelperFunctions::GenerateRandomHexString(std::uint32_t count)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * std::size_t{count});
    for (const std::uint8_t byte : RandomBytes(count))
    {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0F]);
    }
    return String(std::move(text));
}

String UmHelperFunctions::GenerateRandomPassword(std::uint32_t length)
{
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static constexpr unsigned alphabetSize = sizeof(alphabet) - 1;
    // The largest multiple of 62 below 256: bytes at or above it would favour
    // the first characters.
    static constexpr unsigned limit = 256 / alphabetSize * alphabetSize;
    std::string text;
    text.reserve(length);
    while (text.size() < length)
    {
        for (const std::uint8_t byte : RandomBytes(length - text.size()))
        {
            if (byte < limit)
            {
                text.push_back(alphabet[byte % alphabetSize]);
            }
        }
    }
    return String(std::move(text));
}

String UmHelperFunctions::GenerateSalt(std::uint32_t count)
{
    const LookupTable table = LookupTable::CreateLookup();
    std::string text;
    text.reserve(count);
    for (const std::uint8_t byte : RandomBytes(count))
    {
        text.push_back(table.ConvertTo(byte));
    }
    return String(std::move(text));
}

String UmHelperFunctions::GeneratePasswordHash(const String& salt, const String& password, std::uint32_t rounds)
{
    return Sha256Crypt(salt, LookupTable::CreateLookup(), rounds).GeneratePasswordHash(password);
}

String UmHelperFunctions::GenerateSha256PasswordHash(const String& password)
{
    return GeneratePasswordHash(GenerateSalt(16), password, GetPasswordHashRounds());
}

bool UmHelperFunctions::CheckPasswordHash(const String& storedHash, const String& password)
{
    using Tokenizer = boost::tokenizer<boost::char_separator<char>>;
    const boost::char_separator<char> separator("$");
    const Tokenizer tokens(storedHash.GetStdString(), separator);
    auto position = tokens.begin();
    if (position == tokens.end())
    {
        LogFormat(LogLevel::Info, "Invalid PasswordHash entry: hashType not found");
        return false;
    }
    ++position;
    std::uint32_t rounds = Sha256Crypt::DefaultRounds;
    if (position != tokens.end() && TryParseRounds(*position, rounds))
    {
        ++position;
    }
    if (position == tokens.end())
    {
        LogFormat(LogLevel::Info, "Invalid PasswordHash entry: salt not found");
        return false;
    }
    const String salt(*position);
    ++position;
    if (position == tokens.end())
    {
        LogFormat(LogLevel::Info, "Invalid PasswordHash entry: hashValue not found");
        return false;
    }
    const String computed = GeneratePasswordHash(salt, password, rounds);
    return !computed.empty() && computed.size() == storedHash.size() &&
           CRYPTO_memcmp(computed.data(), storedHash.data(), computed.size()) == 0;
}

bool UmHelperFunctions::CheckDummyPasswordHash(const String& password)
{
    // A fixed salt: the text is never stored, only its cost matters.
    (void)GeneratePasswordHash("dummydummydummyd", password, GetPasswordHashRounds());
    return false;
}

void UmHelperFunctions::SetPasswordHashRounds(std::uint32_t rounds)
{
    passwordHashRounds = std::clamp(rounds, Sha256Crypt::MinRounds, Sha256Crypt::MaxRounds);
}

std::uint32_t UmHelperFunctions::GetPasswordHashRounds()
{
    return passwordHashRounds;
}

} // namespace Kiv::System::Um::Internal
