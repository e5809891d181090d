// The TPM 1.2 record, judged and read as the modules read it. The record is
// process state (read once per process), so every case runs in a child
// process of its own.
#include "CommonRemoting/Tests/LoopbackPort.hpp"
#include "Kiv/Hardware/Commons/Modules/HardwareModuleProvider.hpp"
#include "Kiv/Hardware/Commons/Settings/ModuleSettings.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm12/IdentificationDataModule.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm12/Internal/TpmAccess.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm12/TrustedDataModule.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Tests/RecordBuilder.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <functional>
#include <string>

namespace Kiv::Hardware::Modules::IdentificationData::Tpm12::Tests
{
namespace
{

using Commons::Modules::HardwareModuleProvider;
using Commons::Settings::ModuleSettings;
using Internal::TpmAccess;
using System::Commons::Tests::MessageOf;
using Tpm2::Tests::SampleRecord;

// Runs the check in a child process; a failed check prints why and exits 1.
void InChild(const std::function<std::string()>& check)
{
    EXPECT_EXIT(
        {
            const std::string failure = check();
            if (!failure.empty())
            {
                std::fprintf(stderr, "%s\n", failure.c_str());
                std::_Exit(1);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

std::string Expect(bool condition, const std::string& what)
{
    return condition ? std::string() : what;
}

template <class Module>
std::string SetupMessage(Module& module)
{
    return MessageOf([&] { module.SetupSettings(ModuleSettings(Module::moduleName, ""), HardwareModuleProvider()); });
}

TEST(TpmAccessTest, AcceptedAndRejectedVersions)
{
    const struct
    {
        std::uint32_t version;
        std::uint32_t length;
        std::size_t bytes;
        std::int32_t code;
    } cases[] = {{2, 180, 180, 0}, {3, 200, 200, 0}, {1, 136, 180, 0}, {3, 180, 180, 74}, {2, 181, 180, 74},
        {0, 180, 180, 74}, {1, 180, 180, 74}};
    for (const auto& c : cases)
    {
        InChild([&] {
            std::vector<std::uint8_t> record = SampleRecord(c.version, c.length);
            record.resize(c.bytes, 0x5A);
            TpmAccess access;
            const std::int32_t code = access.JudgeNvData(record.data(), record.size());
            return Expect(code == c.code, "version " + std::to_string(c.version) + " length "
                    + std::to_string(c.length) + " gave " + std::to_string(code));
        });
    }
}

TEST(TpmAccessTest, CurrentRecordGivesEveryField)
{
    InChild([] {
        std::vector<std::uint8_t> record = SampleRecord(2, 180);
        TpmAccess access;
        if (access.JudgeNvData(record.data(), record.size()) != 0)
        {
            return std::string("not accepted");
        }
        IdentificationDataModule identity;
        identity.StoreRecord();
        TrustedDataModule trusted;
        trusted.StoreRecord();
        return Expect(identity.GetVendorName() == "ACME Test Vendor" && identity.GetArticleName() == "TEST-CONTROLLER 1000"
                && identity.GetArticleNumber() == "1234567" && identity.GetSerialNumber() == "SN123456"
                && identity.GetHardwareVersion() == "0003"
                && identity.GetCloudUuid().GetStdString() == Tpm2::Tests::sampleCloudUuid
                && trusted.GetDefaultPassword() == "Pw1234ab",
            "fields differ");
    });
}

TEST(TpmAccessTest, OldRecordHasNoCloudUuidAndNoPassword)
{
    InChild([] {
        std::vector<std::uint8_t> record = SampleRecord(1, 136);
        TpmAccess access;
        access.JudgeNvData(record.data(), record.size());
        IdentificationDataModule identity;
        const std::string message = MessageOf([&] { identity.StoreRecord(); });
        TrustedDataModule trusted;
        const std::string password = MessageOf([&] { trusted.StoreRecord(); });
        return Expect(message == "Could not read CloudUuid. Error 61" && identity.GetHardwareVersion() == "0003"
                && password == "Could not read DefaultPassword. Error 61",
            message + " / " + password);
    });
}

TEST(TpmAccessTest, FieldsAreTakenAsStoredAndBuffersChecked)
{
    InChild([] {
        std::vector<std::uint8_t> record = SampleRecord(2, 180);
        std::fill(record.begin() + 28, record.begin() + 44, 'S');
        record[60] = 0xFF;
        record[72] = 0;
        TpmAccess access;
        access.JudgeNvData(record.data(), record.size());
        char buffer[100];
        if (access.GetSerialNumber(buffer, 16) != 75 || access.GetSerialNumber(nullptr, 100) != 22
            || access.GetSerialNumber(buffer, 17) != 0 || std::string(buffer) != std::string(16, 'S'))
        {
            return std::string("serial number");
        }
        IdentificationDataModule identity;
        identity.StoreRecord();
        return Expect(identity.GetArticleNumber().GetStdString() == "\xFF" "234567" && identity.GetArticleName() == "",
            "article fields");
    });
}

TEST(TpmAccessTest, UnreadableRecordFailsBothModulesWithItsOwnCode)
{
    // No TrouSerS daemon listens on this port: the record cannot be read.
    InChild([] {
        ::setenv("TSS_TCSD_HOSTNAME", "127.0.0.1", 1);
        ::setenv("TSS_TCSD_PORT", std::to_string(CommonRemoting::Tests::TryFreeLoopbackPort()).c_str(), 1);
        IdentificationDataModule identity;
        TrustedDataModule trusted;
        const std::string first = SetupMessage(identity);
        const std::string second = SetupMessage(trusted);
        std::uint8_t digest[32];
        std::uint32_t length = sizeof(digest);
        const std::int32_t idCode = TpmAccess().GetUniqueHardwareId(digest, length);
        // Pins the fault that the second module answered 61 ("field missing")
        // after the first read had failed.
        return Expect(first == "Could not read TPM NV-Data. Error 5" && second == first && idCode == 5,
            first + " / " + second + " / " + std::to_string(idCode));
    });
}

} // namespace
} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm12::Tests
