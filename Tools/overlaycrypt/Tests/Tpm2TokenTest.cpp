#include "Tools/overlaycrypt/Tests/Swtpm.hpp"
#include "Tools/overlaycrypt/Tests/TestFolder.hpp"
#include "Tools/overlaycrypt/TokenManager.hpp"
#include "Tools/overlaycrypt/Tpm12Token.hpp"
#include "Tools/overlaycrypt/Tpm2Token.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace Tools::overlaycrypt::Tests {

namespace {

std::string ErrorOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    return "(no error)";
}

Bytes Pattern(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
    {
        bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
    }
    return bytes;
}

} // namespace

TEST(TokenManagerTest, AvailabilityFollowsTheVersionFile)
{
    TestFolder folder;
    struct Case
    {
        std::optional<std::string> content; // none: no file
        std::vector<std::string> available;
    } cases[] = {
        {"2\n", {"Tpm2Token"}},
        {"2.0\n", {"Tpm2Token"}},
        {"2", {"Tpm2Token"}},
        {"1\n", {"Tpm12Token"}},
        {"1.2\n", {"Tpm12Token"}},
        {"2.1\n", {}},
        {"2 \n", {}},
        {"20\n", {}},
        {"\n", {}},
        {"", {}},
        {std::nullopt, {}},
    };
    for (const Case& c : cases)
    {
        std::string versionFile = folder.File("tpm_version_major");
        std::filesystem::remove(versionFile);
        if (c.content)
        {
            folder.WriteFile("tpm_version_major", *c.content);
        }
        TokenManager manager;
        manager.AddToken(std::make_unique<Tpm12Token>(versionFile));
        manager.AddToken(std::make_unique<Tpm2Token>("", versionFile));
        std::vector<std::string> available;
        for (const char* name : {"Tpm12Token", "Tpm2Token"})
        {
            if (manager.FindToken(name) != nullptr)
            {
                available.push_back(name);
            }
        }
        EXPECT_EQ(available, c.available) << c.content.value_or("(none)");
        EXPECT_EQ(manager.HasTokens(), !c.available.empty());
        if (c.available.empty())
        {
            EXPECT_EQ(ErrorOf([&] { manager.GetBestToken(); }), "no token found (TokenManager::GetBestToken())");
        }
        else
        {
            EXPECT_EQ(manager.GetBestToken()->GetName(), c.available[0]);
        }
    }
}

TEST(TokenManagerTest, DuplicateNameIsRefused)
{
    TestFolder folder;
    std::string versionFile = folder.WriteFile("tpm_version_major", "2\n");
    TokenManager manager;
    manager.AddToken(std::make_unique<Tpm2Token>("", versionFile));
    EXPECT_EQ(ErrorOf([&] { manager.AddToken(std::make_unique<Tpm2Token>("", versionFile)); }),
              "TokenManager::AddToken binding type Tpm2Token already exists");
}

class Tpm2TokenTest : public ::testing::Test
{
protected:
    Tpm2TokenTest()
        : tpm(folder.path)
        , token(tpm.Tcti(), folder.WriteFile("tpm_version_major", "2\n"))
    {
    }

    TestFolder folder;
    Swtpm tpm;
    Tpm2Token token;
};

// The check used the TSS header's 256, but a TPM seals at most 128 bytes.
TEST_F(Tpm2TokenTest, SealsUpTo128Bytes)
{
    TolvaneTokenInfo record("Tpm2Token");
    token.StoreSecret(record, Pattern(128));
    EXPECT_EQ(token.GetSecret(record), Pattern(128));
    TolvaneTokenInfo tooLong("Tpm2Token");
    EXPECT_EQ(ErrorOf([&] { token.StoreSecret(tooLong, Pattern(129)); }),
              "Tpm2Access::CreateSealingObject data size to be sealed (129) exceeds TPM2_MAX_SYM_DATA (128)");
    EXPECT_EQ(tooLong.GetData("tpm2public"), "");
}

// Unflushed primaries, sessions and loaded objects filled the TPM after a few operations.
TEST_F(Tpm2TokenTest, TwentyRoundsOnOneTpm)
{
    for (int round = 0; round < 20; ++round)
    {
        Bytes secret = Pattern(32 + static_cast<std::size_t>(round));
        TolvaneTokenInfo record(round, "Tpm2Token");
        ASSERT_NO_THROW(token.StoreSecret(record, secret)) << round;
        ASSERT_EQ(token.GetSecret(record), secret) << round;
    }
}

TEST_F(Tpm2TokenTest, BadRecordsFailBeforeTheTpm)
{
    TolvaneTokenInfo empty("Tpm2Token");
    EXPECT_EQ(ErrorOf([&] { token.GetSecret(empty); }), "could not parse Tpm2ObjectData");
    TolvaneTokenInfo notBase64("Tpm2Token");
    notBase64.SetData("tpm2public", "!!!");
    notBase64.SetData("tpm2private", "!!!");
    EXPECT_EQ(ErrorOf([&] { token.GetSecret(notBase64); }), "could not parse Tpm2ObjectData");
}

TEST_F(Tpm2TokenTest, SecretOfAnotherTpmDoesNotLoad)
{
    TolvaneTokenInfo record("Tpm2Token");
    token.StoreSecret(record, Pattern(32));
    TestFolder other;
    Swtpm otherTpm(other.path / "second");
    Tpm2Token otherToken(otherTpm.Tcti(), folder.File("tpm_version_major"));
    EXPECT_EQ(ErrorOf([&] { otherToken.GetSecret(record); }), "failed to create load object");
}

TEST(Tpm2TokenTcti, UnknownTctiIsReported)
{
    Tpm2Token token("nosuchtcti:x=1", "/nonexistent");
    TolvaneTokenInfo record("Tpm2Token");
    std::string error = ErrorOf([&] { token.StoreSecret(record, Pattern(32)); });
    EXPECT_TRUE(error.starts_with("could not initialize tcti context with: nosuchtcti:x=1, error: ")) << error;
}

} // namespace Tools::overlaycrypt::Tests
