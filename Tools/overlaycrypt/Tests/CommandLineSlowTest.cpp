// The program's command line, run as a process. Volumes keep the real key
// derivation (argon2id, a second per keyslot test), so these run one at a time.
#include "Tools/overlaycrypt/Tests/Swtpm.hpp"
#include "Tools/overlaycrypt/Tests/TestFolder.hpp"
#include "Tools/overlaycrypt/Tests/ToolRun.hpp"

#include <gtest/gtest.h>

#include <libcryptsetup.h>
#include <sys/stat.h>

#include <set>

namespace Tools::overlaycrypt::Tests {

namespace {

std::set<std::string> Lines(const std::string& text)
{
    std::set<std::string> lines;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
        {
            end = text.size();
        }
        lines.insert(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

int TokenCount(const std::string& image)
{
    crypt_device* device = nullptr;
    EXPECT_EQ(crypt_init(&device, image.c_str()), 0);
    EXPECT_EQ(crypt_load(device, CRYPT_LUKS2, nullptr), 0);
    int count = 0;
    for (int id = 0; id < 32; ++id)
    {
        const char* json = nullptr;
        if (crypt_token_json_get(device, id, &json) >= 0)
        {
            ++count;
        }
    }
    crypt_free(device);
    return count;
}

void RemoveAllTokens(const std::string& image)
{
    crypt_device* device = nullptr;
    ASSERT_EQ(crypt_init(&device, image.c_str()), 0);
    ASSERT_EQ(crypt_load(device, CRYPT_LUKS2, nullptr), 0);
    for (int id = 0; id < 32; ++id)
    {
        crypt_token_json_set(device, id, nullptr);
    }
    crypt_free(device);
}

// "dd-mm-yy hh:mm:ss LEVEL logger - message": the log layout of the tool.
bool IsLogLine(const std::string& line, const std::string& levelAndRest)
{
    if (line.size() < 18)
    {
        return false;
    }
    const std::string shape = "00-00-00 00:00:00 ";
    for (std::size_t i = 0; i < shape.size(); ++i)
    {
        if (shape[i] == '0' ? !std::isdigit(static_cast<unsigned char>(line[i])) : line[i] != shape[i])
        {
            return false;
        }
    }
    return line.substr(shape.size()) == levelAndRest;
}

class CommandLineSlowTest : public ::testing::Test
{
protected:
    CommandLineSlowTest()
        : tpm(folder.path)
    {
        versionFile = folder.WriteFile("tpm_version_major", "2\n");
        image = folder.MakeImage("volume.img");
    }

    ToolResult Run(std::vector<std::string> arguments, const std::string& input = {})
    {
        arguments.insert(arguments.begin(), OVERLAYCRYPT_TESTTOOL);
        return RunTool(arguments, folder.path,
                       {"OVERLAYCRYPT_TEST_VERSION_FILE=" + versionFile,
                        "OVERLAYCRYPT_TEST_ACTIVATIONS=" + folder.File("activations")},
                       input);
    }

    std::set<std::string> Active() { return Lines(ReadWholeFile(folder.File("activations"))); }

    ToolResult Enable()
    {
        return Run({"--enable-encryption", "--path", image, "--password", password, "--tcti", tpm.Tcti()});
    }

    TestFolder folder;
    Swtpm tpm;
    std::string versionFile;
    std::string image;
    const std::string password = "recover-me";
};

TEST_F(CommandLineSlowTest, HelpListsTheOptionsInOrderWithoutATpm)
{
    versionFile = folder.File("no-such-version-file");
    ToolResult run = Run({"--help", "--unlock", "--path", "x"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.errors, "");
    std::size_t position = 0;
    for (const char* option : {"--help", "--unlock", "--bind", "--enable-encryption", "--set-recover-password",
                               "--password-file", "--password", "--check-password", "--path", "--newdevice", "--tcti",
                               "--password-stdin"})
    {
        std::size_t found = run.output.find(std::string("  ") + option + " ", position);
        ASSERT_NE(found, std::string::npos) << option << "\n" << run.output;
        position = found + 1;
    }
    EXPECT_TRUE(run.output.starts_with("Options:\n")) << run.output;
    EXPECT_TRUE(run.output.ends_with("\n\n")) << run.output;
}

TEST_F(CommandLineSlowTest, OptionErrorsAndMessages)
{
    struct Case
    {
        std::vector<std::string> arguments;
        std::string errors;
        bool withTpm = true;
    } cases[] = {
        {{"--check-password", "--path", image}, "no token is avaliable\n", false},
        {{"--set-recover-password", "--password", "x"}, "Missing option '--password-file'.\n"},
        {{"--set-recover-password", "--password-file", folder.File("f")}, "Missing option '--password'.\n"},
        {{"--password-file", folder.File("f"), "--password", "x", "--path", image},
         "option --password-file can not be used together with --password without --set-recover-password\n"},
        {{"--unlock", "--newdevice", "n"}, "Missing option '--path'.\n"},
        {{}, "Missing option '--path'.\n"},
        {{"--unlock", "--path", image}, "Missing option '--newdevice'.\n"},
        {{"--bind", "--path", image}, "Missing option '--password' or ''--password-file.\n"},
        {{"--enable-encryption", "--path", image}, "Missing option '--password' or ''--password-file.\n"},
        {{"--password", "x", "--password-stdin", "--check-password", "--path", image},
         "option --password can not be used together with --password-stdin\n"},
        {{"--path", folder.File("missing/volume.img")}, "could not initialize crypt device: " + folder.File("missing/volume.img") + "\n"},
        {{"--check-password", "--path", image}, "crypt_load failed\n"},
    };
    std::string good = versionFile;
    for (const Case& c : cases)
    {
        versionFile = c.withTpm ? good : folder.File("no-such-version-file");
        ToolResult run = Run(c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.errors;
        // cryptsetup writes its own diagnostics before the tool's message.
        EXPECT_TRUE(run.errors.ends_with(c.errors)) << run.errors;
        EXPECT_EQ(run.output, "") << c.errors;
    }
    versionFile = good;
    ToolResult pathOnly = Run({"--path", image});
    EXPECT_EQ(pathOnly.exitCode, 0);
    EXPECT_EQ(ReadWholeFile(image), std::string(32u << 20, '\0'));
    ToolResult undeclared = Run({"--no-such-option"});
    EXPECT_EQ(undeclared.exitCode, 1);
    EXPECT_NE(undeclared.errors, "");
}

TEST_F(CommandLineSlowTest, EnableCheckUnlockRecover)
{
    ToolResult enabled = Enable();
    ASSERT_EQ(enabled.exitCode, 0) << enabled.errors;
    EXPECT_EQ(enabled.output, "");
    EXPECT_EQ(TokenCount(image), 1);

    ToolResult ok = Run({"--check-password", "--path", image, "--password", password, "--tcti", tpm.Tcti()});
    EXPECT_EQ(ok.exitCode, 0);
    EXPECT_EQ(ok.output, "Password OK\n");
    ToolResult wrong = Run({"--check-password", "--path", image, "--password", "wrong", "--tcti", tpm.Tcti()});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_EQ(wrong.output, "Password wrong\n");
    ToolResult none = Run({"--check-password", "--path", image, "--tcti", tpm.Tcti()});
    EXPECT_EQ(none.output, "Password wrong\n");

    ToolResult unlocked = Run({"--unlock", "--path", image, "--newdevice", "overlay", "--tcti", tpm.Tcti()});
    EXPECT_EQ(unlocked.exitCode, 0) << unlocked.output << unlocked.errors;
    EXPECT_EQ(Active(), std::set<std::string>{"overlay"});

    std::string passwordFile = folder.File("recover.json");
    ToolResult saved = Run({"--set-recover-password", "--password-file", passwordFile, "--password", password,
                            "--tcti", tpm.Tcti()});
    ASSERT_EQ(saved.exitCode, 0) << saved.errors;

    // Without its token the volume is rebound from the password file and opened.
    RemoveAllTokens(image);
    ToolResult noPassword = Run({"--unlock", "--path", image, "--newdevice", "second", "--tcti", tpm.Tcti()});
    EXPECT_EQ(noPassword.exitCode, 1);
    ToolResult rebound = Run({"--unlock", "--path", image, "--newdevice", "second", "--password-file", passwordFile,
                              "--tcti", tpm.Tcti()});
    EXPECT_EQ(rebound.exitCode, 0) << rebound.output << rebound.errors;
    EXPECT_EQ(TokenCount(image), 1);
    EXPECT_EQ(Active(), (std::set<std::string>{"overlay", "second"}));

    // A cleared TPM no longer opens the volume nor the password file; the password does.
    ToolResult cleared = RunTool({"tpm2_clear", "-T", tpm.Tcti()}, folder.path);
    ASSERT_EQ(cleared.exitCode, 0) << cleared.errors;
    ToolResult failed = Run({"--unlock", "--path", image, "--newdevice", "third", "--tcti", tpm.Tcti()});
    EXPECT_EQ(failed.exitCode, 1);
    bool logged = false;
    for (const std::string& line : Lines(failed.output))
    {
        logged = logged || IsLogLine(line, "ERROR CryptDeviceManager - unlock failed with failed to create load object");
    }
    EXPECT_TRUE(logged) << failed.output;
    ToolResult fromFile = Run({"--unlock", "--path", image, "--newdevice", "third", "--password-file", passwordFile,
                               "--tcti", tpm.Tcti()});
    EXPECT_EQ(fromFile.exitCode, 1);
    // The TSS writes its own diagnostics before the tool's message.
    EXPECT_TRUE(fromFile.errors.ends_with("\nfailed to create load object\n")) << fromFile.errors;
    ToolResult recovered = Run({"--unlock", "--path", image, "--newdevice", "third", "--password", password,
                                "--tcti", tpm.Tcti()});
    EXPECT_EQ(recovered.exitCode, 0) << recovered.output << recovered.errors;
    EXPECT_EQ(Active(), (std::set<std::string>{"overlay", "second", "third"}));
    // The password file was sealed before the clear; the token opens the volume, so the
    // stale file is not read (it used to end the run before the token was tried).
    ToolResult staleFile = Run({"--unlock", "--path", image, "--newdevice", "fourth", "--password-file", passwordFile,
                                "--tcti", tpm.Tcti()});
    EXPECT_EQ(staleFile.exitCode, 0) << staleFile.output << staleFile.errors;

    // Only Error and Fatal reach the log: the recovery's Debug lines do not.
    for (const std::string& line : Lines(failed.output + recovered.output))
    {
        EXPECT_TRUE(line.size() > 18 && line.compare(18, 6, "ERROR ") == 0) << line;
    }
}

// The recovery password on the command line is visible to every local user.
TEST_F(CommandLineSlowTest, PasswordFromStandardInputServesEveryAction)
{
    ToolResult enabled = Run({"--enable-encryption", "--path", image, "--password-stdin", "--tcti", tpm.Tcti()},
                             password + "\n");
    ASSERT_EQ(enabled.exitCode, 0) << enabled.errors;
    ToolResult ok = Run({"--check-password", "--path", image, "--password-stdin", "--tcti", tpm.Tcti()}, password);
    EXPECT_EQ(ok.output, "Password OK\n");
    ToolResult bound = Run({"--bind", "--path", image, "--password-stdin", "--tcti", tpm.Tcti()}, password + "\n");
    EXPECT_EQ(bound.exitCode, 0) << bound.errors;
    std::string passwordFile = folder.File("recover.json");
    ToolResult saved = Run({"--set-recover-password", "--password-file", passwordFile, "--password-stdin", "--tcti",
                            tpm.Tcti()},
                           password + "\n");
    ASSERT_EQ(saved.exitCode, 0) << saved.errors;
    ToolResult fromFile = Run({"--check-password", "--path", image, "--password-file", passwordFile, "--tcti",
                               tpm.Tcti()});
    EXPECT_EQ(fromFile.output, "Password OK\n");
    RemoveAllTokens(image);
    ToolResult recovered = Run({"--unlock", "--path", image, "--newdevice", "overlay", "--password-stdin", "--tcti",
                                tpm.Tcti()},
                               password + "\n");
    EXPECT_EQ(recovered.exitCode, 0) << recovered.output << recovered.errors;
    ToolResult conflict = Run({"--check-password", "--path", image, "--password-file", passwordFile,
                               "--password-stdin"},
                              password);
    EXPECT_EQ(conflict.exitCode, 1);
}

// A busy name used to trigger a recovery that replaced the working binding;
// an unreadable password file let --bind go on with an empty password.
TEST_F(CommandLineSlowTest, BusyNameAndUnreadablePasswordFileLeaveTheVolumeAsItWas)
{
    ASSERT_EQ(Enable().exitCode, 0);
    ASSERT_EQ(Run({"--unlock", "--path", image, "--newdevice", "overlay", "--tcti", tpm.Tcti()}).exitCode, 0);
    std::string before = ReadWholeFile(image);
    ToolResult busy = Run({"--unlock", "--path", image, "--newdevice", "overlay", "--password", password, "--tcti",
                           tpm.Tcti()});
    EXPECT_EQ(busy.exitCode, 1);
    EXPECT_EQ(ReadWholeFile(image), before);

    for (const char* action : {"--bind", "--enable-encryption"})
    {
        ToolResult refused = Run({action, "--path", image, "--password-file", folder.File("missing.json"), "--tcti",
                                  tpm.Tcti()});
        EXPECT_EQ(refused.exitCode, 1) << action;
        EXPECT_EQ(refused.errors, "empty recover password refused\n") << action;
        EXPECT_EQ(ReadWholeFile(image), before) << action;
    }
}

// The file was written under the umask, and an unwritable folder still ended with 0.
TEST_F(CommandLineSlowTest, PasswordFileIs0600AndAFailedWriteExits1)
{
    std::string passwordFile = folder.File("recover.json");
    ToolResult saved = Run({"--set-recover-password", "--password-file", passwordFile, "--password", password,
                            "--tcti", tpm.Tcti()});
    ASSERT_EQ(saved.exitCode, 0) << saved.errors;
    struct stat info{};
    ASSERT_EQ(stat(passwordFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ToolResult failed = Run({"--set-recover-password", "--password-file", folder.File("missing/recover.json"),
                             "--password", password, "--tcti", tpm.Tcti()});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.errors.starts_with("could not write file " + folder.File("missing/recover.json")))
        << failed.errors;
    ToolResult tooLong = Run({"--set-recover-password", "--password-file", passwordFile, "--password",
                              std::string(129, 'x'), "--tcti", tpm.Tcti()});
    EXPECT_EQ(tooLong.exitCode, 1);
    EXPECT_EQ(tooLong.errors,
              "Tpm2Access::CreateSealingObject data size to be sealed (129) exceeds TPM2_MAX_SYM_DATA (128)\n");
}

} // namespace

} // namespace Tools::overlaycrypt::Tests

namespace Tools::overlaycrypt::Tests {

namespace {

// The program as shipped, with its fixed version file: a tmpfs over /sys/class
// in a mount namespace of its own holds the test's version file.
class ShippedProgramSlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
        {
            GTEST_SKIP() << "needs root for a mount namespace";
        }
    }

    ToolResult Run(const std::string& version, std::vector<std::string> arguments)
    {
        // The arguments reach the program through "$@", never through the script's text.
        std::vector<std::string> command{
            "unshare", "-m", "--", "sh", "-c",
            "mount -t tmpfs none /sys/class && "
            "if [ -n \"$OC_VERSION\" ]; then mkdir -p /sys/class/tpm/tpm0 && "
            "printf '%s\\n' \"$OC_VERSION\" > /sys/class/tpm/tpm0/tpm_version_major; fi && exec \"$0\" \"$@\"",
            OVERLAYCRYPT_TOOL};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return RunTool(command, folder.path, {"OC_VERSION=" + version});
    }

    TestFolder folder;
};

TEST_F(ShippedProgramSlowTest, ReadsTheKernelsVersionFile)
{
    std::string image = folder.MakeImage("volume.img");
    ToolResult noTpm = Run("", {"--check-password", "--path", image});
    EXPECT_EQ(noTpm.exitCode, 1);
    EXPECT_EQ(noTpm.errors, "no token is avaliable\n");

    Swtpm tpm(folder.path);
    ToolResult enabled = Run("2", {"--enable-encryption", "--path", image, "--password", "pw", "--tcti", tpm.Tcti()});
    ASSERT_EQ(enabled.exitCode, 0) << enabled.errors;
    ToolResult ok = Run("2.0", {"--check-password", "--path", image, "--password", "pw", "--tcti", tpm.Tcti()});
    EXPECT_EQ(ok.output, "Password OK\n");
    EXPECT_EQ(ok.exitCode, 0);
    // No --unlock here: the shipped program would map the image through the host's device mapper.
}

} // namespace

} // namespace Tools::overlaycrypt::Tests
