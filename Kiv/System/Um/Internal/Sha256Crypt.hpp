#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Um/Internal/LookupTable.hpp"

#include <array>
#include <cstdint>

namespace Kiv::System::Um::Internal
{

// SHA-256 crypt (the crypt scheme with identifier 5): the one text form in
// which user management keeps a password, "$5$" salt "$" 43 characters, or
// "$5$rounds=N$" salt "$" 43 characters for a round count other than the
// scheme's default of 5000. Stored texts of the default form stay readable
// while new hashes take a stronger count. One object per hashing; no shared
// state, so any number of threads may hash at once.
class Sha256Crypt
{
public:
    static constexpr std::uint32_t DefaultRounds = 5000;
    static constexpr std::uint32_t MinRounds = 1000;
    static constexpr std::uint32_t MaxRounds = 999999999;
    static constexpr std::size_t MaxSaltLength = 16;

    // The salt is cut to 16 bytes; rounds are clamped to MinRounds..MaxRounds
    // as the published scheme does.
    Sha256Crypt(const String& salt, const LookupTable& table, std::uint32_t rounds = DefaultRounds);

    // Pure function of salt, round count and password. Empty when the digest
    // library fails, which matches no stored text.
    String GeneratePasswordHash(const String& password) const;

    std::uint32_t GetRounds() const noexcept { return rounds; }

private:
    using Digest = std::array<std::uint8_t, 32>;

    String BuildHashFrom(const Digest& digest) const;

    String salt;
    LookupTable table;
    std::uint32_t rounds;
};

} // namespace Kiv::System::Um::Internal
