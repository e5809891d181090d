#include "Kiv/System/Commons/Net/TlsAlertLevel.hpp"
#include "Kiv/System/Commons/Net/TlsAlertType.hpp"
#include "Kiv/System/Commons/Net/TlsOptions.hpp"
#include "Kiv/System/Commons/Net/TlsSocket2.hpp"
#include "Kiv/System/Commons/Net/TlsSocket2Impl.hpp"
#include "Kiv/System/Commons/Net/TlsVerificationError.hpp"

#include <gtest/gtest.h>
#include <openssl/x509.h>

#include <cstdint>
#include <sstream>
#include <string>

namespace
{

using namespace Kiv::System::Commons::Net;
using Impl = TlsSocket2::Impl;

template <class E>
std::string Written(E value, bool* failed = nullptr)
{
    std::ostringstream out;
    out << value;
    if (failed != nullptr)
    {
        *failed = out.fail();
    }
    return out.str();
}

struct VerificationCase
{
    int openSsl;
    std::int32_t ours;
};

TEST(TlsVerificationErrorTest, TranslatesOpenSslCodesBothWays)
{
    const VerificationCase cases[] = {
        {0, 1},    // passed: Ok
        {10, 11},  // expired: CertHasExpired
        {23, 24},  // revoked: CertRevoked
        {62, 63},  // HostnameMismatch
        {64, 65},  // IpAddressMismatch
        {24, 78},  // NoIssuerPublicKey
        {76, 79},  // UnsupportedSignatureAlgorithm
        {77, 77},  // SignatureAlgorithmMismatch
        {78, 500}, // no name
        {79, 25},  // InvalidCa
        {80, 81},
        {93, 94},
        {94, 80},  // EcKeyExplicitParams
    };
    for (const VerificationCase& entry : cases)
    {
        const TlsVerificationError ours = Impl::OpenSslErrorToTlsVerificationError(entry.openSsl);
        EXPECT_EQ(entry.ours, static_cast<std::int32_t>(ours)) << "OpenSSL code " << entry.openSsl;
        EXPECT_EQ(entry.openSsl, Impl::TlsVerificationErrorToOpenSslError(ours)) << "OpenSSL code " << entry.openSsl;
    }
    for (int code = 0; code <= 94; ++code)
    {
        EXPECT_EQ(code, Impl::TlsVerificationErrorToOpenSslError(Impl::OpenSslErrorToTlsVerificationError(code)))
            << "OpenSSL code " << code;
    }
    EXPECT_EQ(TlsVerificationError::Unspecified, Impl::OpenSslErrorToTlsVerificationError(95));
    EXPECT_EQ(TlsVerificationError::Unspecified, Impl::OpenSslErrorToTlsVerificationError(-1));
    EXPECT_EQ(-1, Impl::TlsVerificationErrorToOpenSslError(TlsVerificationError::None));
}

TEST(TlsVerificationErrorTest, TextIsOpenSslsTextOfTheTranslatedCode)
{
    EXPECT_EQ(std::string(X509_verify_cert_error_string(62)),
        TlsSocket2::GetTlsVerificationErrorString(TlsVerificationError::HostnameMismatch).c_str());
    EXPECT_EQ(std::string(X509_verify_cert_error_string(10)),
        TlsSocket2::GetTlsVerificationErrorString(TlsVerificationError::CertHasExpired).c_str());
}

TEST(TlsVerificationErrorTest, NamesAreWrittenAndReadAndUnnamedValuesAreNumbers)
{
    EXPECT_EQ("CertRevoked", Written(TlsVerificationError::CertRevoked));
    EXPECT_EQ("EcKeyExplicitParams", Written(TlsVerificationError::EcKeyExplicitParams));
    bool failed = false;
    EXPECT_EQ("500", Written(static_cast<TlsVerificationError>(500), &failed));
    EXPECT_TRUE(failed);

    std::istringstream in("HostnameMismatch hostnamemismatch");
    TlsVerificationError value = TlsVerificationError::None;
    in >> value;
    EXPECT_EQ(TlsVerificationError::HostnameMismatch, value);
    in >> value;
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(TlsVerificationError::HostnameMismatch, value);
}

struct AlertCase
{
    int value;
    TlsAlertType type;
    TlsAlertLevel level;
};

TEST(TlsAlertTest, OpenSslAlertValuesGiveDescriptionAndLevel)
{
    const AlertCase cases[] = {
        {0x0228, TlsAlertType::HandshakeFailure, TlsAlertLevel::Fatal},
        {0x0100, TlsAlertType::CloseNotify, TlsAlertLevel::Warning},
        {0x0274, TlsAlertType::CertificateRequired, TlsAlertLevel::Fatal},
        {0x0346, TlsAlertType::ProtocolVersion, TlsAlertLevel::None},
        {0x0005, static_cast<TlsAlertType>(5), TlsAlertLevel::None},
    };
    for (const AlertCase& entry : cases)
    {
        TlsAlertType type = TlsAlertType::None;
        TlsAlertLevel level = TlsAlertLevel::None;
        Impl::TranslateAlert(entry.value, type, level);
        EXPECT_EQ(entry.type, type) << std::hex << entry.value;
        EXPECT_EQ(entry.level, level) << std::hex << entry.value;
    }
}

TEST(TlsAlertTest, NamesAreWrittenAndReadAndUnnamedValuesAreNumbers)
{
    EXPECT_EQ("HandshakeFailure", Written(TlsAlertType::HandshakeFailure));
    EXPECT_EQ("None", Written(TlsAlertType::None));
    EXPECT_EQ("Fatal", Written(TlsAlertLevel::Fatal));
    bool failed = false;
    EXPECT_EQ("5", Written(static_cast<TlsAlertType>(5), &failed));
    EXPECT_TRUE(failed);
    std::istringstream in("UnknownCa Warning");
    TlsAlertType type = TlsAlertType::None;
    TlsAlertLevel level = TlsAlertLevel::None;
    in >> type >> level;
    EXPECT_EQ(TlsAlertType::UnknownCa, type);
    EXPECT_EQ(TlsAlertLevel::Warning, level);
}

TEST(TlsOptionsTest, NamesOfSingleFlagsAndNumbersOfCombinations)
{
    EXPECT_EQ("TrustPartialChain", Written(TlsOptions::TrustPartialChain));
    bool failed = false;
    EXPECT_EQ("6", Written(TlsOptions::EnableTlsv12 | TlsOptions::EnableTlsv13, &failed));
    EXPECT_TRUE(failed);
    std::istringstream in("CheckLeafCrl checkallcrl");
    TlsOptions value = TlsOptions::None;
    in >> value;
    EXPECT_EQ(TlsOptions::CheckLeafCrl, value);
    in >> value;
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(TlsOptions::CheckLeafCrl, value);
}

} // namespace
