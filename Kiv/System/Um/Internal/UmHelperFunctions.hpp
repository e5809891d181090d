#pragma once

#include "Kiv/BasicString.hpp"

#include <cstdint>
#include <vector>

namespace Kiv::System::Um::Internal
{

// The random values and password hashes that user management shares. No
// state besides the round count of new hashes (an atomic), so every function
// may run on any number of threads.
class UmHelperFunctions
{
public:
    // The round count of new password hashes unless SetPasswordHashRounds
    // changes it: ten times the scheme's default, since every stored hash of
    // the old default stays readable through the count it carries.
    static constexpr std::uint32_t DefaultPasswordHashRounds = 50000;
    // The length of generated initial passwords: the admin policy's minimum.
    static constexpr std::uint32_t InitialPasswordLength = 10;

    UmHelperFunctions() = delete;

    // RAND_bytes over the whole vector; false when the generator fails.
    static bool GetRandom(std::vector<std::uint8_t>& bytes);
    static bool GetRandomUint32(std::uint32_t* value);

    // The string generators raise InvalidOperationException "Random generator
    // failed" instead of handing out a predictable value.
    static String GenerateRandomHexString(std::uint32_t count);
    // Characters drawn without bias from a-z, A-Z, 0-9 (bytes 248 to 255 are
    // drawn again).
    static String GenerateRandomPassword(std::uint32_t length = InitialPasswordLength);
    static String GenerateSalt(std::uint32_t count);

    // "$5$" salt "$" hash with the scheme's default round count, or with
    // "rounds=N$" for another count.
    static String GeneratePasswordHash(const String& salt, const String& password,
        std::uint32_t rounds = 5000);
    // A fresh 16-character salt and the configured round count.
    static String GenerateSha256PasswordHash(const String& password);
    // Whether the password hashes to exactly the stored text; the stored text
    // names its own round count ("rounds=N"), the default one when it does not.
    static bool CheckPasswordHash(const String& storedHash, const String& password);
    // Costs what a check against a stored hash of the configured round count
    // costs and answers false: refusals of unknown or locked users then take
    // as long as wrong passwords of existing ones.
    static bool CheckDummyPasswordHash(const String& password);

    // Clamped to 1000..999999999.
    static void SetPasswordHashRounds(std::uint32_t rounds);
    static std::uint32_t GetPasswordHashRounds();
};

} // namespace Kiv::System::Um::Internal
