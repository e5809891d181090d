#include "Tools/overlaycrypt/PasswordManager.hpp"
#include "Tools/overlaycrypt/Tests/Swtpm.hpp"
#include "Tools/overlaycrypt/Tests/TestFolder.hpp"
#include "Tools/overlaycrypt/Tests/ToolRun.hpp"
#include "Tools/overlaycrypt/Tpm2Token.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace Tools::overlaycrypt::Tests {

class PasswordManagerTest : public ::testing::Test
{
protected:
    PasswordManagerTest()
        : tpm(folder.path)
        , passwords(tokens)
    {
        tokens.AddToken(std::make_unique<Tpm2Token>(tpm.Tcti(), folder.WriteFile("tpm_version_major", "2\n")));
    }

    TestFolder folder;
    Swtpm tpm;
    TokenManager tokens;
    PasswordManager passwords;
};

TEST_F(PasswordManagerTest, SavesAndReadsBack)
{
    std::string file = folder.File("recover.json");
    const std::string password = "p\xC3\xA4ss w\x01rd";
    passwords.SavePasswordToFile("first", file);
    passwords.SavePasswordToFile(password, file);
    EXPECT_EQ(passwords.ReadPasswordFromFile(file), password);
    TolvaneTokenInfo record;
    ASSERT_TRUE(record.Parse(ReadWholeFile(file)));
    EXPECT_TRUE(record.GetKeySlots().empty());
    EXPECT_EQ(record.GetBindingType(), "Tpm2Token");
    EXPECT_TRUE(ReadWholeFile(file).starts_with(R"({"type":"tolvanetoken","keyslots":[],)"));
    EXPECT_NE(ReadWholeFile(file).back(), '\n');
}

// The file was written in place under the umask, and a failed write reported success.
TEST_F(PasswordManagerTest, FileIs0600AtomicAndFailuresAreReported)
{
    std::string file = folder.File("recover.json");
    mode_t old = umask(0);
    passwords.SavePasswordToFile("secret", file);
    umask(old);
    struct stat info{};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    EXPECT_THROW(passwords.SavePasswordToFile("secret", folder.File("missing/recover.json")), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(folder.File("missing")));

    // Too long for the TPM: the old file stays as it was, and no temporary file is left.
    std::string before = ReadWholeFile(file);
    EXPECT_THROW(passwords.SavePasswordToFile(std::string(129, 'x'), file), std::runtime_error);
    EXPECT_EQ(ReadWholeFile(file), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), std::filesystem::directory_iterator()),
              3); // swtpm state, version file, password file
}

TEST_F(PasswordManagerTest, UnusableFilesGiveNoPassword)
{
    EXPECT_EQ(passwords.ReadPasswordFromFile(folder.File("missing.json")), "");
    EXPECT_EQ(passwords.ReadPasswordFromFile(folder.WriteFile("empty.json", "")), "");
    TolvaneTokenInfo foreign("Tpm12Token");
    EXPECT_EQ(passwords.ReadPasswordFromFile(folder.WriteFile("tpm12.json", foreign.ToJson())), "");
}

} // namespace Tools::overlaycrypt::Tests
