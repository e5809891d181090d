#include "Kiv/System/Commons/Tests/StandardToolRun.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using Kiv::System::Commons::Tests::RunStandardTool;
using Kiv::System::Commons::Tests::StandardToolResult;

std::string Usage(const std::string& program)
{
    return "Usage: " + program + " <tpmkey>\n"
        "     Extracts the public key from a TPM key, checks it, and writes\n"
        "     the DER encoded public key to stdout.\n"
        "Version: 1.1\n";
}

class TpmKeyExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path()
            / ("tpmkeyexport-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string MakeKey(const std::string& name, const std::vector<std::string>& options)
    {
        std::filesystem::create_directories(folder / "gen");
        std::string path = (folder / name).string();
        std::vector<std::string> arguments{"openssl", "genpkey"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.insert(arguments.end(), {"-out", path});
        StandardToolResult made = RunStandardTool(arguments, folder / "gen");
        EXPECT_EQ(made.exitCode, 0) << made.errors;
        return path;
    }

    std::string PublicDer(const std::string& key)
    {
        std::filesystem::create_directories(folder / "pub");
        StandardToolResult pub =
            RunStandardTool({"openssl", "pkey", "-in", key, "-pubout", "-outform", "DER"}, folder / "pub");
        EXPECT_EQ(pub.exitCode, 0) << pub.errors;
        return pub.output;
    }

    std::filesystem::path folder;
};

TEST_F(TpmKeyExportTest, WrongArgumentCountPrintsUsageAndTouchesNoEngine)
{
    for (const std::vector<std::string>& extra : {std::vector<std::string>{}, std::vector<std::string>{"a", "b"}})
    {
        // The tool without a reachable engine: any engine access would change the exit status.
        std::vector<std::string> arguments{TPMKEYEXPORT_NOENGINE_TOOL};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        StandardToolResult run = RunStandardTool(arguments, folder);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.output, Usage(TPMKEYEXPORT_NOENGINE_TOOL));
        EXPECT_EQ(run.errors, "");
    }
}

TEST_F(TpmKeyExportTest, WritesExactlyTheDerPublicKey)
{
    std::string key = MakeKey("rsa2048.pem", {"-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048"});
    StandardToolResult run = RunStandardTool({TPMKEYEXPORT_TESTENGINE_TOOL, key}, folder);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, PublicDer(key));
    EXPECT_EQ(run.errors, "");
}

// A 1024-bit key cannot sign 200 bytes behind the MD5 prefix; the check used to end with 31.
TEST_F(TpmKeyExportTest, KeyUnder2048BitsIsCheckedWithAChallengeItCanSign)
{
    std::string key = MakeKey("rsa1024.pem", {"-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024"});
    StandardToolResult run = RunStandardTool({TPMKEYEXPORT_TESTENGINE_TOOL, key}, folder);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, PublicDer(key));
}

TEST_F(TpmKeyExportTest, FailuresEndWithTheirStatusAndNoOutput)
{
    std::string ecKey = MakeKey("ec.pem", {"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256"});
    struct Case
    {
        std::string tool;
        std::string key;
        int status;
        std::string errorText;
    } cases[] = {
        {TPMKEYEXPORT_TESTENGINE_TOOL, (folder / "missing.pem").string(), 23,
         "ENGINE ERROR: 23\nThe ENGINE causes the following segfault, not me\n"},
        {TPMKEYEXPORT_NOENGINE_TOOL, ecKey, 21, "ENGINE ERROR: 21\nThe ENGINE causes the following segfault, not me\n"},
        {TPMKEYEXPORT_TESTENGINE_TOOL, ecKey, 1, "TPM key not an RSA key\n"},
    };
    for (const Case& c : cases)
    {
        StandardToolResult run = RunStandardTool({c.tool, c.key}, folder);
        EXPECT_EQ(run.exitCode, c.status) << c.key;
        EXPECT_EQ(run.output, "");
        EXPECT_TRUE(run.errors.ends_with(c.errorText)) << run.errors;
    }
}

} // namespace
