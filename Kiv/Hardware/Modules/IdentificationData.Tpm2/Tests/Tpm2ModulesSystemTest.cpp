// The TPM 2.0 modules against a TPM 2.0 simulator (swtpm), provisioned with
// tpm2-tools as the boards are: the device data record at 0x01500016 and the
// identity key at 0x81010000.
#include "Kiv/Hardware/Commons/Modules/HardwareModuleProvider.hpp"
#include "Kiv/Hardware/Commons/Settings/ModuleSettings.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/IdentificationDataModule.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Tests/RecordBuilder.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Tests/SwTpm.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/TrustedDataModule.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"

#include <gtest/gtest.h>
#include <openssl/sha.h>
#include <sched.h>
#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <memory>

namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Tests
{
namespace
{

using Commons::Modules::HardwareModuleProvider;
using Commons::Settings::ModuleSettings;
using System::Commons::Tests::MessageOf;

class Tpm2ModulesSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-tpm2-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        this->folder = pattern;
    }

    void TearDown() override
    {
        this->tpm.reset();
        std::error_code ignored;
        std::filesystem::remove_all(this->folder, ignored);
    }

    void StartTpm(int port = 0) { this->tpm = std::make_unique<SwTpm>(this->folder / "state", port); }

    ModuleSettings Settings(const std::string& moduleName) const
    {
        ModuleSettings settings(String(moduleName), "");
        settings.AddSetting("tcti", String(this->tpm->Tcti()));
        return settings;
    }

    // The SHA-256, in lower-case hexadecimal, of the key's modulus as openssl prints it.
    std::string ExpectedUniqueId() const
    {
        std::string output;
        EXPECT_EQ(0, RunProgram({"openssl", "rsa", "-pubin", "-noout", "-modulus", "-in", (this->folder / "key.pem").string()},
                         &output));
        std::string modulus = output.substr(output.find('=') + 1);
        while (!modulus.empty() && std::isspace(static_cast<unsigned char>(modulus.back())))
        {
            modulus.pop_back();
        }
        unsigned char digest[SHA256_DIGEST_LENGTH];
        SHA256(reinterpret_cast<const unsigned char*>(modulus.data()), modulus.size(), digest);
        static constexpr char digits[] = "0123456789abcdef";
        std::string text;
        for (const unsigned char byte : digest)
        {
            text.push_back(digits[byte >> 4]);
            text.push_back(digits[byte & 0x0F]);
        }
        return text;
    }

    std::filesystem::path folder;
    std::unique_ptr<SwTpm> tpm;
};

TEST_F(Tpm2ModulesSystemTest, ProvisionedTpmGivesIdentityFingerprintAndPassword)
{
    this->StartTpm();
    ASSERT_TRUE(this->tpm->ProvisionRecord(this->folder, SampleRecord()));
    ASSERT_TRUE(this->tpm->ProvisionKey(this->folder));

    IdentificationDataModule identity;
    identity.SetupSettings(this->Settings(IdentificationDataModule::moduleName.GetStdString()), HardwareModuleProvider());
    EXPECT_EQ("ACME Test Vendor", identity.GetVendorName());
    EXPECT_EQ("TEST-CONTROLLER 1000", identity.GetArticleName());
    EXPECT_EQ("1234567", identity.GetArticleNumber());
    EXPECT_EQ("SN123456", identity.GetSerialNumber());
    EXPECT_EQ("0003", identity.GetHardwareVersion());
    EXPECT_EQ(sampleCloudUuid, identity.GetCloudUuid().GetStdString());
    EXPECT_EQ(this->ExpectedUniqueId(), identity.GetUniqueHardwareId().GetStdString());

    // Read again: the same fingerprint.
    IdentificationDataModule again;
    again.SetupSettings(this->Settings(IdentificationDataModule::moduleName.GetStdString()), HardwareModuleProvider());
    EXPECT_EQ(identity.GetUniqueHardwareId(), again.GetUniqueHardwareId());

    TrustedDataModule trusted;
    trusted.SetupSettings(this->Settings(TrustedDataModule::moduleName.GetStdString()), HardwareModuleProvider());
    EXPECT_EQ("Pw1234ab", trusted.GetDefaultPassword());
}

TEST_F(Tpm2ModulesSystemTest, MissingKeyOrRecordOrWrongVersion)
{
    this->StartTpm();
    IdentificationDataModule noRecord;
    EXPECT_EQ("Nvindex 0x1500016 was not defined", MessageOf([&] {
        noRecord.SetupSettings(this->Settings(IdentificationDataModule::moduleName.GetStdString()), HardwareModuleProvider());
    }));

    ASSERT_TRUE(this->tpm->ProvisionRecord(this->folder, SampleRecord()));
    IdentificationDataModule noKey;
    EXPECT_EQ("Nvindex 0x81010000 was not defined", MessageOf([&] {
        noKey.SetupSettings(this->Settings(IdentificationDataModule::moduleName.GetStdString()), HardwareModuleProvider());
    }));
    // The record's values were stored before the key was asked for.
    EXPECT_EQ("SN123456", noKey.GetSerialNumber());
    EXPECT_EQ("", noKey.GetUniqueHardwareId());

    ASSERT_EQ(0, this->tpm->Tool({"tpm2_nvundefine", "0x01500016", "-C", "o"}));
    ASSERT_TRUE(this->tpm->ProvisionRecord(this->folder, SampleRecord(2)));
    TrustedDataModule oldVersion;
    EXPECT_EQ("NvArea does not match expected format.", MessageOf([&] {
        oldVersion.SetupSettings(this->Settings(TrustedDataModule::moduleName.GetStdString()), HardwareModuleProvider());
    }));
    EXPECT_EQ("", oldVersion.GetDefaultPassword());
}

TEST_F(Tpm2ModulesSystemTest, UnreachableTpmFailsWithTheContextMessage)
{
    ModuleSettings settings(IdentificationDataModule::moduleName, "");
    settings.AddSetting("tcti", String("swtpm:host=127.0.0.1,port=" + std::to_string(CommonRemoting::Tests::TryFreeLoopbackPort())));
    IdentificationDataModule module;
    const std::string message = MessageOf([&] { module.SetupSettings(settings, HardwareModuleProvider()); });
    EXPECT_EQ(0u, message.rfind("Could not initalize context. Is the TPM-driver loaded or the tpm started by the resource deamon?\nTSS2_RC:0x", 0))
        << message;
}

// The TSS default connection (empty "tcti"): in a network namespace of its
// own, a simulator on the default simulator port 2321.
TEST_F(Tpm2ModulesSystemTest, EmptyTctiUsesTheTssDefault)
{
    if (::geteuid() != 0)
    {
        GTEST_SKIP() << "needs root for a network namespace of its own";
    }
    EXPECT_EXIT(
        {
            if (::unshare(CLONE_NEWNET) != 0 || RunProgram({"ip", "link", "set", "lo", "up"}) != 0)
            {
                std::_Exit(10);
            }
            this->StartTpm(2321);
            if (!this->tpm->ProvisionRecord(this->folder, SampleRecord()) || !this->tpm->ProvisionKey(this->folder))
            {
                std::_Exit(11);
            }
            ModuleSettings settings(IdentificationDataModule::moduleName, "");
            settings.AddSetting("tcti", "");
            IdentificationDataModule module;
            module.SetupSettings(settings, HardwareModuleProvider());
            this->tpm.reset();
            std::_Exit(module.GetSerialNumber() == "SN123456" && module.GetUniqueHardwareId().size() == 64 ? 0 : 12);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Tests
