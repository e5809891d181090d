// The TPM 2.0 layer without a TPM: byte ranges as text, the record's header
// and fields, return-code texts, handle lists and the fingerprint.
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/IdentificationDataModule.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/ByteText.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/EsysStructures.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/NvArea.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/Tpm2AccessException.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/TpmId.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/TrustedDataModule.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Tests/RecordBuilder.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/InvalidFormatException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"

#include <gtest/gtest.h>
#include <log4cplus/logger.h>
#include <openssl/sha.h>

#include <cstdlib>
#include <stdexcept>

namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Tests
{
namespace
{

using Internal::NvArea;
using System::Commons::Diagnostics::Logging::Tests::RecordingAppender;
using System::Commons::Tests::MessageOf;

class RecordDecodingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        this->recorder = log4cplus::helpers::SharedObjectPtr<RecordingAppender>(new RecordingAppender());
        log4cplus::Logger::getRoot().addAppender(log4cplus::SharedAppenderPtr(this->recorder.get()));
    }
    void TearDown() override
    {
        log4cplus::Logger::getRoot().removeAppender(log4cplus::SharedAppenderPtr(this->recorder.get()));
    }
    int Count(const std::string& text) const
    {
        int count = 0;
        for (const std::string& message : this->recorder->GetMessages())
        {
            count += message == text ? 1 : 0;
        }
        return count;
    }
    log4cplus::helpers::SharedObjectPtr<RecordingAppender> recorder;
};

TEST_F(RecordDecodingTest, ByteRangesAsText)
{
    using Internal::BinStringToAscii;
    using Internal::HexStringToAscii;
    EXPECT_EQ("AB", BinStringToAscii({0x41, 0x00, 0x42, 0xFF}, 0, 4));
    EXPECT_EQ("01ab", HexStringToAscii({0x01, 0xAB}, 0, 2));
    const std::vector<std::uint8_t> bytes180(180, 0x41);
    EXPECT_EQ("Offset + length are outside of bounds", MessageOf([&] { BinStringToAscii(bytes180, 170, 20); }));
    EXPECT_EQ("Invalid length or offset outside of bounds", MessageOf([&] { BinStringToAscii(bytes180, 200, 20); }));
    // The sum would wrap in 32 bits.
    EXPECT_THROW(BinStringToAscii(bytes180, 100, 0xFFFFFFF0u), System::Commons::InvalidFormatException);
    EXPECT_THROW(BinStringToAscii(bytes180, 0xFFFFFFF0u, 100), System::Commons::InvalidFormatException);
    EXPECT_EQ("hexstring must have an even number of chars", MessageOf([&] { HexStringToAscii({1, 2, 3}, 0, 2); }));
    EXPECT_EQ("hexstringlength must be an even number of chars", MessageOf([&] { HexStringToAscii({1, 2, 3, 4}, 0, 3); }));
}

TEST_F(RecordDecodingTest, ReturnCodesHandleListsAndLookups)
{
    const std::string message = Internal::Tpm2AccessException::Create("Reading failed", 0x101).GetMessage().GetStdString();
    EXPECT_EQ(0u, message.rfind("Reading failed\nTSS2_RC:0x101.\nDecoded Error:\n", 0)) << message;
    EXPECT_EQ(Internal::DecodeTss2Rc(0x101).GetStdString(), message.substr(message.rfind('\n') + 1));
    EXPECT_FALSE(Internal::DecodeTss2Rc(0x101).empty());

    auto* raw = static_cast<TPMS_CAPABILITY_DATA*>(std::calloc(1, sizeof(TPMS_CAPABILITY_DATA)));
    raw->data.handles.count = 1;
    raw->data.handles.handle[0] = 0x01500016;
    raw->data.handles.handle[253] = 7;
    const Internal::Tpm2CapabilityData data(raw);
    EXPECT_EQ(1u, data.GetHandleCount());
    EXPECT_EQ(0x01500016u, data.GetHandleAtIndex(0));
    EXPECT_EQ(7u, data.GetHandleAtIndex(253));
    EXPECT_THROW(data.GetHandleAtIndex(254), System::Commons::ArgumentOutOfRangeException);
    EXPECT_EQ("CapabilityData is invalid", MessageOf([] { Internal::Tpm2CapabilityData().GetHandleCount(); }));

    const Internal::Tpm2Lookup lookup;
    EXPECT_EQ(0x81010000u, lookup.LookupTpm2Index(Internal::Tpm2Lookup::Tpm2Indexes::IdentityKey));
    EXPECT_EQ("Index 0x7 not implemented in lookup",
        MessageOf([&] { lookup.LookupTpm2Index(static_cast<Internal::Tpm2Lookup::Tpm2Indexes>(7)); }));
    EXPECT_EQ("Entry with value 11 not implemented in lookup",
        MessageOf([&] { lookup.LookupTpm2DeviceDataField(static_cast<Internal::Tpm2Lookup::DeviceDataEntries>(11)); }));
}

TEST_F(RecordDecodingTest, RecordVariants)
{
    {
        IdentificationDataModule module;
        TrustedDataModule trusted;
        const NvArea area(SampleRecord());
        module.StoreRecord(area);
        trusted.StoreRecord(area);
        EXPECT_EQ("ACME Test Vendor", module.GetVendorName());
        EXPECT_EQ("TEST-CONTROLLER 1000", module.GetArticleName());
        EXPECT_EQ("1234567", module.GetArticleNumber());
        EXPECT_EQ("SN123456", module.GetSerialNumber());
        EXPECT_EQ("0003", module.GetHardwareVersion());
        EXPECT_EQ(sampleCloudUuid, module.GetCloudUuid().GetStdString());
        EXPECT_EQ("Pw1234ab", trusted.GetDefaultPassword());
    }
    {
        // A TPM 1.2 layout: nothing is stored.
        IdentificationDataModule module;
        EXPECT_EQ("NvArea does not match expected format.",
            MessageOf([&] { module.StoreRecord(NvArea(SampleRecord(2))); }));
        EXPECT_EQ(1, this->Count("StructVersion mismatch!"));
        EXPECT_EQ("", module.GetSerialNumber());
    }
    {
        IdentificationDataModule module;
        EXPECT_EQ("NvArea does not match expected format.",
            MessageOf([&] { module.StoreRecord(NvArea(SampleRecord(3, 136))); }));
        EXPECT_EQ(1, this->Count("StructLength does not match expected!"));
    }
    {
        // 140 bytes: five values, then the cloud UUID field lies past the end.
        IdentificationDataModule module;
        std::vector<std::uint8_t> record = SampleRecord();
        record.resize(140);
        EXPECT_EQ("Invalid length or offset outside of bounds", MessageOf([&] { module.StoreRecord(NvArea(record)); }));
        EXPECT_EQ("ACME Test Vendor", module.GetVendorName());
        EXPECT_EQ("SN123456", module.GetSerialNumber());
        EXPECT_EQ("", module.GetCloudUuid());
    }
    {
        IdentificationDataModule module;
        std::vector<std::uint8_t> record = SampleRecord();
        std::fill(record.begin() + 28, record.begin() + 44, 0xFF);
        module.StoreRecord(NvArea(record));
        EXPECT_EQ("", module.GetSerialNumber());
    }
    {
        // Too short for the length field: the length error of the field read.
        IdentificationDataModule module;
        EXPECT_THROW(module.StoreRecord(NvArea(std::vector<std::uint8_t>{3, 0, 0})), std::length_error);
        EXPECT_THROW(module.StoreRecord(NvArea(std::vector<std::uint8_t>{3, 0, 0, 0, 0xB4})), Kiv::Exception);
    }
}

TEST_F(RecordDecodingTest, FingerprintIsTheSha256OfTheUpperCaseHexText)
{
    const std::vector<std::uint8_t> modulus = {0x00, 0xC0, 0xFF, 0xEE, 0x01};
    const std::string text = "C0FFEE01";
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    EXPECT_EQ(Internal::HexStringToAscii(std::vector<std::uint8_t>(digest, digest + 32), 0, 32),
        Internal::TpmId(modulus).GetFid());
    EXPECT_EQ(64u, Internal::TpmId(modulus).GetFid().size());
}

} // namespace
} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Tests
