#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::Commons::Net
{

// The flags of a TLS context: protocol versions, renegotiation, and the
// revocation and chain checks of its trust store. Default stands for TLS 1.2
// and TLS 1.3; combined with other flags it still stands for both, the other
// flags added.
enum class TlsOptions : std::uint32_t
{
    None = 0,
    Default = 1,
    EnableTlsv12 = 2,
    EnableTlsv13 = 4,
    SupportSessionRenegotiation = 8,
    CheckLeafCrl = 16,
    CheckAllCrl = 32,
    TrustPartialChain = 64
};

constexpr TlsOptions operator|(TlsOptions left, TlsOptions right) noexcept
{
    return static_cast<TlsOptions>(static_cast<std::uint32_t>(left) | static_cast<std::uint32_t>(right));
}

constexpr TlsOptions operator&(TlsOptions left, TlsOptions right) noexcept
{
    return static_cast<TlsOptions>(static_cast<std::uint32_t>(left) & static_cast<std::uint32_t>(right));
}

constexpr TlsOptions operator~(TlsOptions value) noexcept
{
    return static_cast<TlsOptions>(~static_cast<std::uint32_t>(value));
}

const Kiv::EnumDictionary<TlsOptions>& GetEnumDictionary(TlsOptions);

// Writes the name of a single flag; a combination has no name and is written
// as its number, with failbit set.
std::ostream& operator<<(std::ostream& os, TlsOptions value);
// Reads one word and takes the flag of that exact name (case-sensitive);
// another word sets failbit and leaves the value unchanged.
std::istream& operator>>(std::istream& is, TlsOptions& value);

} // namespace Kiv::System::Commons::Net
