#include "Kiv/System/Um/Internal/PasswordChecker.hpp"
#include "Kiv/System/Um/Internal/Sha256Crypt.hpp"
#include "Kiv/System/Um/Internal/UmHelperFunctions.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

extern "C" char* crypt_rn(const char* phrase, const char* setting, void* data, int size);

using Kiv::String;
using namespace Kiv::System::Um::Internal;

namespace
{

std::string SystemCrypt(const std::string& password, const std::string& setting)
{
    // Declared here: a library's include folder shadows <crypt.h>. The buffer
    // is larger than libcrypt's struct crypt_data.
    std::vector<char> data(65536, 0);
    const char* result = crypt_rn(password.c_str(), setting.c_str(), data.data(), static_cast<int>(data.size()));
    return result != nullptr ? std::string(result) : std::string();
}

// Restores the round count of new hashes after a test changed it.
class RoundsGuard
{
public:
    RoundsGuard() : saved(UmHelperFunctions::GetPasswordHashRounds()) {}
    ~RoundsGuard() { UmHelperFunctions::SetPasswordHashRounds(saved); }

private:
    std::uint32_t saved;
};

TEST(Sha256CryptTest, PublishedExample)
{
    EXPECT_EQ(UmHelperFunctions::GeneratePasswordHash("saltstring", "Hello world!"),
        "$5$saltstring$5B8vYYiY.CVt1RlTTf8KbXBH3hsxY/GNooZaBBGWEc5");
}

TEST(Sha256CryptTest, EqualsSystemCryptForPasswordsAndSalts)
{
    const std::string passwords[] = {"", "a", "Hello world!", std::string(31, 'x'), std::string(32, 'y'),
        std::string(33, 'z'), std::string(64, 'q'), std::string(100, 'p'), "\xC3\xA4\xC3\xB6\xC3\xBC p\xC3\xA4ss"};
    const std::string salts[] = {"", "s", "saltstring", "0123456789abcdef", "./ABCxyz"};
    for (const auto& password : passwords)
    {
        for (const auto& salt : salts)
        {
            EXPECT_EQ(UmHelperFunctions::GeneratePasswordHash(salt, password).GetStdString(),
                SystemCrypt(password, "$5$" + salt))
                << password << " / " << salt;
        }
    }
}

TEST(Sha256CryptTest, OtherRoundCountsCarryTheirCountAndEqualSystemCrypt)
{
    for (const std::uint32_t rounds : {1000u, 10000u, 77777u})
    {
        const String hash = UmHelperFunctions::GeneratePasswordHash("saltstring", "Hello world!", rounds);
        EXPECT_EQ(hash.GetStdString(), SystemCrypt("Hello world!", "$5$rounds=" + std::to_string(rounds) + "$saltstring"));
        EXPECT_TRUE(UmHelperFunctions::CheckPasswordHash(hash, "Hello world!"));
        EXPECT_FALSE(UmHelperFunctions::CheckPasswordHash(hash, "Hello world?"));
    }
}

TEST(Sha256CryptTest, SaltIsCutTo16AndResultLengthFollowsTheSalt)
{
    const String hash = UmHelperFunctions::GeneratePasswordHash("0123456789abcdefXYZW", "pw");
    EXPECT_EQ(hash.substr(0, 20), "$5$0123456789abcdef$");
    EXPECT_EQ(hash.size(), 3u + 16 + 1 + 43);
    EXPECT_TRUE(UmHelperFunctions::CheckPasswordHash(hash, "pw"));
    EXPECT_EQ(UmHelperFunctions::GeneratePasswordHash("", "pw").substr(0, 4), "$5$$");
}

// New hashes used the scheme's fixed 5000 rounds; they take a stronger,
// configurable count now, while stored texts of the old form still verify.
TEST(Sha256CryptTest, NewHashesUseTheConfiguredStrongerCountOldOnesStayReadable)
{
    RoundsGuard guard;
    EXPECT_GT(UmHelperFunctions::GetPasswordHashRounds(), Sha256Crypt::DefaultRounds);
    UmHelperFunctions::SetPasswordHashRounds(12000);
    const String fresh = UmHelperFunctions::GenerateSha256PasswordHash("secret");
    EXPECT_EQ(fresh.substr(0, 16), "$5$rounds=12000$");
    EXPECT_EQ(fresh.size(), 16u + 16 + 1 + 43);
    EXPECT_TRUE(UmHelperFunctions::CheckPasswordHash(fresh, "secret"));

    const String old = UmHelperFunctions::GeneratePasswordHash("abcdefghijklmnop", "secret");
    EXPECT_TRUE(UmHelperFunctions::CheckPasswordHash(old, "secret"));

    UmHelperFunctions::SetPasswordHashRounds(5);
    EXPECT_EQ(UmHelperFunctions::GetPasswordHashRounds(), Sha256Crypt::MinRounds);
}

TEST(Sha256CryptTest, MalformedStoredTextsNeverVerify)
{
    const String valid = UmHelperFunctions::GeneratePasswordHash("abcdefghijklmnop", "pw");
    String doubled;
    for (const char c : valid)
    {
        doubled.push_back(c);
        if (c == '$')
        {
            doubled.push_back('$');
        }
    }
    const String cases[] = {"", "$5$", "$5$abcdefghijklmnop", doubled, valid + "$extra", "$5$rounds=99$salt$hash",
        "$5$rounds=12x$abcdefghijklmnop$" + valid.substr(20)};
    for (const auto& stored : cases)
    {
        EXPECT_FALSE(UmHelperFunctions::CheckPasswordHash(stored, "pw")) << stored;
    }
}

TEST(UmHelperFunctionsTest, RandomTextsHaveTheirLengthAndAlphabet)
{
    EXPECT_EQ(UmHelperFunctions::GenerateRandomHexString(0), "");
    EXPECT_EQ(UmHelperFunctions::GenerateSalt(0), "");
    const String hex = UmHelperFunctions::GenerateRandomHexString(16);
    EXPECT_EQ(hex.size(), 32u);
    EXPECT_TRUE(std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(c) && !std::isupper(c); }));
    const String salt = UmHelperFunctions::GenerateSalt(16);
    EXPECT_EQ(salt.find('$'), String::npos);
    EXPECT_NE(UmHelperFunctions::GenerateSha256PasswordHash("x"), UmHelperFunctions::GenerateSha256PasswordHash("x"));
}

// Initial passwords had 8 characters drawn as byte mod 62, which favours
// "a" to "h" by a quarter; they are drawn without bias at the admin policy's
// minimum length now.
TEST(UmHelperFunctionsTest, InitialPasswordsAreUnbiasedAndOfTheAdminLength)
{
    const String alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::map<char, int> counts;
    const int passwords = 6000;
    for (int i = 0; i < passwords; ++i)
    {
        const String password = UmHelperFunctions::GenerateRandomPassword();
        ASSERT_EQ(password.size(), 10u);
        for (const char c : password)
        {
            ASSERT_NE(alphabet.find(c), String::npos);
            ++counts[c];
        }
    }
    double favoured = 0;
    double others = 0;
    for (const char c : alphabet)
    {
        (c >= 'a' && c <= 'h' ? favoured : others) += counts[c];
    }
    // 60000 characters: about 968 each; the old bias gives a ratio of 1.25.
    const double ratio = (favoured / 8) / (others / 54);
    EXPECT_LT(ratio, 1.1);
    EXPECT_GT(ratio, 0.9);
}

// A user without a hash of their own was checked against the shared default
// hash, which let anyone who knew the admin password log in as that user.
TEST(PasswordCheckerTest, UserWithoutHashNeverLogsIn)
{
    RoundsGuard guard;
    UmHelperFunctions::SetPasswordHashRounds(Sha256Crypt::MinRounds);
    PasswordChecker::SetDefaultPassword("adminpw");
    const Config::ConfigUser noHash("u", "", {}, {});
    EXPECT_FALSE(PasswordChecker::CheckUserPassword(noHash, "adminpw"));
    EXPECT_FALSE(PasswordChecker::CheckUserPassword(noHash, ""));
    EXPECT_TRUE(PasswordChecker::GetUserPasswordHash(noHash).empty());

    const Config::ConfigUser withHash("v", UmHelperFunctions::GenerateSha256PasswordHash("pw"), {}, {});
    EXPECT_TRUE(PasswordChecker::CheckUserPassword(withHash, "pw"));
    EXPECT_FALSE(PasswordChecker::CheckUserPassword(withHash, "adminpw"));

    const String first = PasswordChecker::SetDefaultPassword("same");
    const String second = PasswordChecker::SetDefaultPassword("same");
    EXPECT_NE(first, second);
    EXPECT_TRUE(UmHelperFunctions::CheckPasswordHash(first, "same"));
    EXPECT_EQ(PasswordChecker::GetDefaultPasswordHash(), second);
}

} // namespace
