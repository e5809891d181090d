#include "Kiv/DateTime.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"
#include "Kiv/System/Commons/ParseException.hpp"
#include "Kiv/System/Commons/Security/Asn1Time.hpp"
#include "Kiv/System/Commons/Security/Certificate.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslBio.hpp"
#include "Kiv/System/Commons/Tests/PassPhrasePromptProbe.hpp"
#include "Kiv/System/Commons/Tests/SecurityTestMaterial.hpp"
#include "Kiv/System/Commons/Tests/StandardToolRun.hpp"

#include <gtest/gtest.h>
#include <openssl/bio.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::System::Commons::Security::Tests
{
namespace
{

class CertificateTest : public SecurityTest
{
protected:
    void WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        std::ofstream(this->folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    static std::vector<std::uint8_t> Join(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    TestPki pki;
};

TEST_F(CertificateTest, PemAndDerGiveTheSha256OfTheDerEncodingAsIdentifier)
{
    const std::vector<std::uint8_t> der = ToDer(this->pki.leaf.get());
    const Certificate fromDer(der);
    const Certificate fromPem(ToPem(this->pki.leaf.get()));
    EXPECT_EQ(Sha256Hex(der), fromDer.GetIdentifier().GetStdString());
    EXPECT_EQ(fromDer.GetIdentifier(), fromPem.GetIdentifier());
    EXPECT_EQ(64U, fromDer.GetIdentifier().size());
    EXPECT_EQ(der, fromPem.GetDerData());
    EXPECT_EQ(ToPem(this->pki.leaf.get()), fromDer.GetPemData());
    EXPECT_TRUE(fromDer.GetFilePath().IsEmpty());
}

// The identifier of a certificate file is the SHA-256 fingerprint that the
// openssl tool prints for the same file, in PEM and in DER.
TEST_F(CertificateTest, IdentifierOfAFileIsTheOpensslFingerprint)
{
    struct Case
    {
        const char* name;
        const X509* x509;
        bool der;
    };
    const Case cases[] = {
        {"root.pem", this->pki.root.get(), false},
        {"root.der", this->pki.root.get(), true},
        {"intermediate.pem", this->pki.intermediate.get(), false},
        {"leaf.pem", this->pki.leaf.get(), false},
        {"leaf.der", this->pki.leaf.get(), true},
        {"expired.der", this->pki.expired.get(), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        this->WriteBytes(c.name, c.der ? ToDer(c.x509) : ToPem(c.x509));
        std::vector<std::string> arguments{
            "openssl", "x509", "-noout", "-fingerprint", "-sha256", "-in", (this->folder / c.name).string()};
        if (c.der)
        {
            arguments.insert(arguments.end(), {"-inform", "DER"});
        }
        const Commons::Tests::StandardToolResult tool =
            Commons::Tests::RunStandardTool(arguments, this->folder, this->folder / "openssl.cnf");
        ASSERT_EQ(0, tool.exitCode) << tool.errors;
        const std::string fingerprint = Commons::Tests::FingerprintDigest(tool.output);
        ASSERT_EQ(64u, fingerprint.size()) << tool.output;
        EXPECT_EQ(fingerprint, Certificate(this->At(c.name)).GetIdentifier().GetStdString());
    }
}

TEST_F(CertificateTest, ReadsNamesSerialNumbersAndValidity)
{
    CertificateRequest zero;
    zero.serial = {0x00};
    PkeyPtr key = MakeEcKey();
    X509Ptr withoutName = MakeCertificate(zero, key.get(), nullptr, nullptr);

    struct Case
    {
        const char* name;
        const X509* x509;
        const char* serial;
        const char* subject;
        const char* subjectCommonName;
        const char* subjectSerialNumber;
        const char* issuer;
        const char* issuerCommonName;
    };
    const Case cases[] = {
        {"root", this->pki.root.get(), "a1", "CN=Kiv Test Root,O=Kiv Test", "Kiv Test Root", "",
            "CN=Kiv Test Root,O=Kiv Test", "Kiv Test Root"},
        {"leaf", this->pki.leaf.get(), "1001", "CN=127.0.0.1,serialNumber=SN-4711,O=Kiv Test", "127.0.0.1",
            "SN-4711", "CN=Kiv Test Intermediate,O=Kiv Test", "Kiv Test Intermediate"},
        {"no common name", withoutName.get(), "0", "O=Kiv Test", "", "", "O=Kiv Test", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Certificate certificate(const_cast<X509*>(c.x509));
        EXPECT_EQ(c.serial, certificate.GetSerialNumberHex().GetStdString());
        EXPECT_EQ(c.subject, certificate.GetSubject().GetStdString());
        EXPECT_EQ(c.subjectCommonName, certificate.GetSubjectCommonName().GetStdString());
        EXPECT_EQ(c.subjectSerialNumber, certificate.GetSubjectSerialNumber().GetStdString());
        EXPECT_EQ(c.issuer, certificate.GetIssuer().GetStdString());
        EXPECT_EQ(c.issuerCommonName, certificate.GetIssuerCommonName().GetStdString());

        const ItemInfo info = certificate.GetItemInfo();
        EXPECT_EQ(0, info.itemType);
        EXPECT_EQ(certificate.GetIdentifier(), info.identifier);
        EXPECT_EQ(c.serial, info.serialNumber.GetStdString());
        EXPECT_EQ(c.subject, info.subject.GetStdString());
        EXPECT_EQ(c.issuerCommonName, info.issuerCommonName.GetStdString());
        EXPECT_EQ(certificate.GetValidityNotBefore().ToIso8601String(), info.notBefore);
        EXPECT_EQ(certificate.GetValidityNotAfter().ToIso8601String(), info.notAfter);
        Asn1Time notAfter;
        certificate.GetValidityNotAfterAsn1(notAfter);
        EXPECT_EQ(info.notAfter, Asn1Time::Asn1TimeToIso8601String(notAfter.Get()));
        for (const String* empty : {&info.crlNumber, &info.crlIssuer, &info.crlIssuerCommonName, &info.thisUpdate,
                 &info.nextUpdate})
        {
            EXPECT_TRUE(empty->IsEmpty());
        }
    }

    const DateTime now = DateTime::GetUtcNow();
    const Certificate expired(this->pki.expired.get());
    EXPECT_LT(expired.GetValidityNotAfter().GetTicks(), now.GetTicks());
    const Certificate leaf(this->pki.leaf.get());
    EXPECT_LT(leaf.GetValidityNotBefore().GetTicks(), now.GetTicks());
    EXPECT_GT(leaf.GetValidityNotAfter().GetTicks(), now.GetTicks());
}

TEST_F(CertificateTest, FileOfTwoCertificatesIsReadOneAfterTheOther)
{
    this->WriteBytes("chain.pem", Join(ToPem(this->pki.leaf.get()), ToPem(this->pki.intermediate.get())));
    const Certificate first(this->At("chain.pem"));
    EXPECT_EQ(Sha256Hex(ToDer(this->pki.leaf.get())), first.GetIdentifier().GetStdString());
    EXPECT_EQ(this->At("chain.pem"), first.GetFilePath());

    Internal::OpenSslBio bio(BIO_s_file());
    ASSERT_GT(BIO_read_filename(bio.Get(), (this->folder / "chain.pem").c_str()), 0);
    Certificate reader;
    std::int32_t offset = 0;
    ASSERT_TRUE(reader.TryLoadFromBio(bio, offset));
    EXPECT_EQ(first.GetIdentifier(), reader.GetIdentifier());
    EXPECT_GT(offset, 0);
    ASSERT_TRUE(reader.TryLoadFromBio(bio, offset));
    EXPECT_EQ(Sha256Hex(ToDer(this->pki.intermediate.get())), reader.GetIdentifier().GetStdString());
    const std::int32_t end = offset;
    EXPECT_FALSE(reader.TryLoadFromBio(bio, offset));
    EXPECT_EQ(end, offset);
    EXPECT_EQ(nullptr, reader.GetX509());
}

TEST_F(CertificateTest, MemoryOffsetsWalkConcatenatedCertificatesAndAreChecked)
{
    const std::vector<std::uint8_t> first = ToDer(this->pki.leaf.get());
    const std::vector<std::uint8_t> bytes = Join(first, ToPem(this->pki.root.get()));
    Certificate certificate;
    const std::int32_t next = certificate.LoadFromMemory(bytes, 0);
    EXPECT_EQ(static_cast<std::int32_t>(first.size()), next);
    std::int32_t offset = next;
    ASSERT_TRUE(certificate.TryLoadFromMemory(bytes, offset));
    EXPECT_EQ(Sha256Hex(ToDer(this->pki.root.get())), certificate.GetIdentifier().GetStdString());
    EXPECT_EQ(static_cast<std::int32_t>(bytes.size()), offset);
    EXPECT_FALSE(certificate.TryLoadFromMemory(bytes, offset));

    for (std::int32_t outside : {-1, static_cast<std::int32_t>(bytes.size()) + 1})
    {
        std::int32_t bad = outside;
        try
        {
            certificate.TryLoadFromMemory(bytes, bad);
            FAIL() << "offset " << outside << " was accepted";
        }
        catch (const ArgumentOutOfRangeException& e)
        {
            EXPECT_EQ("offset", e.GetMessage().GetStdString());
        }
    }
    try
    {
        certificate.LoadFromMemory(std::vector<std::uint8_t>{'n', 'o', 'p', 'e'}, 0);
        FAIL() << "garbage was loaded";
    }
    catch (const ParseException& e)
    {
        EXPECT_EQ("Can not load certificate from memory (not in PEM or DER format?)", e.GetMessage().GetStdString());
    }
    EXPECT_EQ(nullptr, certificate.GetX509());
    EXPECT_TRUE(certificate.GetIdentifier().IsEmpty());
    EXPECT_TRUE(certificate.GetSubject().IsEmpty());
    EXPECT_TRUE(certificate.GetDerData().empty());
}

// Regression: a PEM certificate with the headers of an encrypted body made
// OpenSSL ask for a pass phrase on the terminal, where a device waits forever.
TEST_F(CertificateTest, EncryptedPemHeadersAskForNoPassPhrase)
{
    const PassPhrasePromptProbe probe;
    const std::string block = PassPhrasePromptProbe::EncryptedPemBlock("CERTIFICATE");
    const std::vector<std::uint8_t> bytes(block.begin(), block.end());
    Certificate certificate;
    EXPECT_THROW(certificate.LoadFromMemory(bytes, 0), ParseException);
    this->WriteBytes("encrypted.pem", bytes);
    EXPECT_THROW(certificate.LoadFromFile(this->At("encrypted.pem")), ParseException);
    EXPECT_EQ(0, probe.GetPrompts());
    EXPECT_EQ(nullptr, certificate.GetX509());
}

TEST_F(CertificateTest, FileFailuresRaiseTheirExceptions)
{
    Certificate certificate(this->pki.leaf.get());
    const String missing = this->At("missing.pem");
    try
    {
        certificate.LoadFromFile(missing);
        FAIL() << "a missing file was loaded";
    }
    catch (const Io::NotExistException& e)
    {
        EXPECT_EQ("Error Certificate file: " + missing.GetStdString() + " does not exist",
            e.GetMessage().GetStdString());
    }
    EXPECT_TRUE(certificate.GetFilePath().IsEmpty());

    this->WriteBytes("garbage.pem", {'x', 'y', 'z'});
    try
    {
        certificate.LoadFromFile(this->At("garbage.pem"));
        FAIL() << "garbage was loaded";
    }
    catch (const ParseException& e)
    {
        EXPECT_EQ("Can not load certificate file " + this->At("garbage.pem").GetStdString() +
                      " (not in PEM or DER format?)",
            e.GetMessage().GetStdString());
    }
    EXPECT_TRUE(certificate.GetFilePath().IsEmpty());
}

TEST_F(CertificateTest, CopiesAreIndependentAndMovesEmptyTheSource)
{
    auto original = std::make_unique<Certificate>(ToPem(this->pki.leaf.get()));
    const String identifier = original->GetIdentifier();
    const Certificate copy(*original);
    Certificate assigned;
    assigned = *original;
    original.reset();
    for (const Certificate* certificate : std::initializer_list<const Certificate*>{&copy, &assigned})
    {
        EXPECT_EQ(identifier, certificate->GetIdentifier());
        EXPECT_EQ("127.0.0.1", certificate->GetSubjectCommonName().GetStdString());
        EXPECT_EQ(identifier.GetStdString(), Sha256Hex(certificate->GetDerData()));
    }

    Certificate moved(std::move(assigned));
    EXPECT_EQ(identifier, moved.GetIdentifier());
    EXPECT_EQ(nullptr, assigned.GetX509());
    EXPECT_TRUE(assigned.GetIdentifier().IsEmpty());
    EXPECT_TRUE(assigned.GetSerialNumberHex().IsEmpty());
    EXPECT_TRUE(assigned.GetPemData().empty());
    EXPECT_TRUE(assigned.GetValidityNotAfter().IsEmpty());
    EXPECT_EQ(0, assigned.GetItemInfo().itemType);

    try
    {
        Certificate fromNull(static_cast<X509*>(nullptr));
        FAIL() << "null was accepted";
    }
    catch (const InvalidOperationException& e)
    {
        EXPECT_EQ(0, e.GetMessage().GetStdString().rfind("Cannot duplicate X509 structure: ", 0));
    }
}

TEST_F(CertificateTest, SavedFilesReadBackAndAppendingAddsACertificate)
{
    const Certificate leaf(this->pki.leaf.get());
    const Certificate root(this->pki.root.get());
    leaf.SaveToFilePem(this->At("leaf.pem"));
    leaf.SaveToFileDer(this->At("leaf.der"));
    EXPECT_EQ(leaf.GetIdentifier(), Certificate(this->At("leaf.pem")).GetIdentifier());
    EXPECT_EQ(leaf.GetIdentifier(), Certificate(this->At("leaf.der")).GetIdentifier());

    // Saving replaces; appending adds.
    root.SaveToFilePem(this->At("leaf.pem"));
    EXPECT_EQ(root.GetIdentifier(), Certificate(this->At("leaf.pem")).GetIdentifier());
    leaf.AppendToFilePem(this->At("leaf.pem"));
    root.AppendToFilePem(this->At("new.pem"));
    std::vector<std::uint8_t> joined = Join(root.GetPemData(), leaf.GetPemData());
    Certificate reader;
    std::int32_t offset = 0;
    ASSERT_TRUE(reader.TryLoadFromMemory(joined, offset));
    EXPECT_EQ(root.GetIdentifier(), reader.GetIdentifier());
    EXPECT_EQ(joined.size(), std::filesystem::file_size(this->folder / "leaf.pem"));
    EXPECT_EQ(root.GetPemData().size(), std::filesystem::file_size(this->folder / "new.pem"));

    struct Case
    {
        const char* name;
        void (Certificate::*save)(const String&) const;
        const char* text;
    };
    const Case cases[] = {
        {"pem", &Certificate::SaveToFilePem, "Can not open file {0} to write Pem Certificate"},
        {"append", &Certificate::AppendToFilePem, "Can not open file {0} to write Pem Certificate"},
        {"der", &Certificate::SaveToFileDer, "Can not open file {0} to write der Certificate"},
    };
    const String unreachable = this->At("no/such/folder/file");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        try
        {
            (leaf.*c.save)(unreachable);
            FAIL() << "wrote into a missing folder";
        }
        catch (const Io::IoException& e)
        {
            EXPECT_EQ(String::Format(c.text, unreachable), e.GetMessage());
        }
    }
}

} // namespace
} // namespace Kiv::System::Commons::Security::Tests
