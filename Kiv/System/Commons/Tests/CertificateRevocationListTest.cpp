#include "Kiv/System/Commons/Io/IoException.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"
#include "Kiv/System/Commons/ParseException.hpp"
#include "Kiv/System/Commons/Security/Asn1Time.hpp"
#include "Kiv/System/Commons/Security/CertificateRevocationList.hpp"
#include "Kiv/System/Commons/Tests/PassPhrasePromptProbe.hpp"
#include "Kiv/System/Commons/Tests/SecurityTestMaterial.hpp"
#include "Kiv/System/Commons/Tests/StandardToolRun.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::System::Commons::Security::Tests
{
namespace
{

class CertificateRevocationListTest : public SecurityTest
{
protected:
    TestPki pki;
};

TEST_F(CertificateRevocationListTest, PemAndDerGiveTheSameIdentifier)
{
    const std::vector<std::uint8_t> der = ToDer(this->pki.crl.get());
    CertificateRevocationList fromDer;
    EXPECT_TRUE(fromDer.GetIdentifier().IsEmpty());
    fromDer.LoadFromMemory(der);
    CertificateRevocationList fromPem;
    fromPem.LoadFromMemory(ToPem(this->pki.crl.get()));
    EXPECT_EQ(Sha256Hex(der), fromDer.GetIdentifier().GetStdString());
    EXPECT_EQ(fromDer.GetIdentifier(), fromPem.GetIdentifier());
    EXPECT_TRUE(fromPem.GetFilePath().IsEmpty());

    try
    {
        fromPem.LoadFromMemory(std::vector<std::uint8_t>{'n', 'o', 'p', 'e'});
        FAIL() << "garbage was loaded";
    }
    catch (const ParseException& e)
    {
        EXPECT_EQ("Can not load crl from memory (not in PEM or DER format?)", e.GetMessage().GetStdString());
    }
    EXPECT_EQ(nullptr, fromPem.GetX509Crl());
    EXPECT_TRUE(fromPem.GetIdentifier().IsEmpty());
    EXPECT_TRUE(fromPem.GetIssuerName().IsEmpty());
    EXPECT_THROW(fromPem.LoadFromMemory({}), ParseException);
}

// The identifier of a revocation-list file is the SHA-256 fingerprint that the
// openssl tool prints for the same file, in PEM and in DER.
TEST_F(CertificateRevocationListTest, IdentifierOfAFileIsTheOpensslFingerprint)
{
    X509CrlPtr bare = MakeCrl(this->pki.root.get(), this->pki.rootKey.get(), {}, {}, 0);
    struct Case
    {
        const char* name;
        const X509_CRL* crl;
        bool der;
    };
    const Case cases[] = {
        {"numbered.pem", this->pki.crl.get(), false},
        {"numbered.der", this->pki.crl.get(), true},
        {"bare.pem", bare.get(), false},
        {"bare.der", bare.get(), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteBytes(this->folder / c.name, c.der ? ToDer(c.crl) : ToPem(c.crl));
        std::vector<std::string> arguments{
            "openssl", "crl", "-noout", "-fingerprint", "-sha256", "-in", (this->folder / c.name).string()};
        if (c.der)
        {
            arguments.insert(arguments.end(), {"-inform", "DER"});
        }
        const Commons::Tests::StandardToolResult tool =
            Commons::Tests::RunStandardTool(arguments, this->folder, this->folder / "openssl.cnf");
        ASSERT_EQ(0, tool.exitCode) << tool.errors;
        const std::string fingerprint = Commons::Tests::FingerprintDigest(tool.output);
        ASSERT_EQ(64u, fingerprint.size()) << tool.output;
        EXPECT_EQ(fingerprint, CertificateRevocationList(this->At(c.name)).GetIdentifier().GetStdString());
    }
}

TEST_F(CertificateRevocationListTest, ReadsIssuerNumberAndUpdateTimes)
{
    X509CrlPtr bare = MakeCrl(this->pki.root.get(), this->pki.rootKey.get(), {}, {}, 0);
    struct Case
    {
        const char* name;
        const X509_CRL* crl;
        const char* issuer;
        const char* issuerCommonName;
        const char* number;
        bool hasNextUpdate;
    };
    const Case cases[] = {
        {"numbered", this->pki.crl.get(), "CN=Kiv Test Intermediate,O=Kiv Test", "Kiv Test Intermediate", "2a", true},
        {"bare", bare.get(), "CN=Kiv Test Root,O=Kiv Test", "Kiv Test Root", "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CertificateRevocationList list;
        list.LoadFromMemory(ToDer(c.crl));
        EXPECT_EQ(c.issuer, list.GetIssuerName().GetStdString());
        EXPECT_EQ(c.issuerCommonName, list.GetIssuerNameCommonName().GetStdString());
        EXPECT_EQ(c.number, list.GetCrlNumberHex().GetStdString());
        EXPECT_LT(list.GetThisUpdate().GetTicks(), DateTime::GetUtcNow().GetTicks());
        EXPECT_EQ(c.hasNextUpdate, !list.GetNextUpdate().IsEmpty());
        Asn1Time next;
        list.GetNextUpdateAsn1(next);
        EXPECT_EQ(c.hasNextUpdate, next.Get() != nullptr);

        const ItemInfo info = list.GetItemInfo();
        EXPECT_EQ(1, info.itemType);
        EXPECT_EQ(list.GetIdentifier(), info.identifier);
        EXPECT_EQ(c.number, info.crlNumber.GetStdString());
        EXPECT_EQ(c.issuer, info.crlIssuer.GetStdString());
        EXPECT_EQ(c.issuerCommonName, info.crlIssuerCommonName.GetStdString());
        EXPECT_EQ(list.GetThisUpdate().ToIso8601String(), info.thisUpdate);
        EXPECT_EQ(c.hasNextUpdate ? list.GetNextUpdate().ToIso8601String() : String(), info.nextUpdate);
        for (const String* empty : {&info.serialNumber, &info.notBefore, &info.notAfter, &info.subject,
                 &info.subjectCommonName, &info.issuer, &info.issuerCommonName})
        {
            EXPECT_TRUE(empty->IsEmpty());
        }
    }
}

// Regression: a PEM revocation list with the headers of an encrypted body made
// OpenSSL ask for a pass phrase on the terminal, where a device waits forever.
TEST_F(CertificateRevocationListTest, EncryptedPemHeadersAskForNoPassPhrase)
{
    const PassPhrasePromptProbe probe;
    const std::string block = PassPhrasePromptProbe::EncryptedPemBlock("X509 CRL");
    const std::vector<std::uint8_t> bytes(block.begin(), block.end());
    CertificateRevocationList list;
    EXPECT_THROW(list.LoadFromMemory(bytes), ParseException);
    WriteBytes(this->folder / "encrypted.crl", bytes);
    EXPECT_THROW(list.LoadFromFile(this->At("encrypted.crl")), ParseException);
    EXPECT_EQ(0, probe.GetPrompts());
    EXPECT_EQ(nullptr, list.GetX509Crl());
}

TEST_F(CertificateRevocationListTest, CopiesKeepTheirContent)
{
    CertificateRevocationList list;
    list.LoadFromMemory(ToPem(this->pki.crl.get()));
    const String identifier = list.GetIdentifier();
    CertificateRevocationList& self = list;
    list = self;
    EXPECT_EQ(identifier, list.GetIdentifier());
    EXPECT_EQ("2a", list.GetCrlNumberHex().GetStdString());

    auto original = std::make_unique<CertificateRevocationList>(list);
    CertificateRevocationList assigned;
    assigned = *original;
    const CertificateRevocationList copy(*original);
    original.reset();
    EXPECT_EQ(identifier, assigned.GetIdentifier());
    EXPECT_EQ(identifier, copy.GetIdentifier());
    EXPECT_NE(list.GetX509Crl(), copy.GetX509Crl());
    EXPECT_EQ("2a", copy.GetCrlNumberHex().GetStdString());
}

TEST_F(CertificateRevocationListTest, SavedFilesReadBackWithTheSameIdentifier)
{
    CertificateRevocationList list;
    list.LoadFromMemory(ToPem(this->pki.crl.get()));
    list.SaveToFileDer(this->At("list.der"));
    list.SaveToFilePem(this->At("list.pem"));
    for (const char* name : {"list.der", "list.pem"})
    {
        SCOPED_TRACE(name);
        const CertificateRevocationList reread(this->At(name));
        EXPECT_EQ(list.GetIdentifier(), reread.GetIdentifier());
        EXPECT_EQ(this->At(name), reread.GetFilePath());
    }

    const String missing = this->At("missing.crl");
    try
    {
        list.LoadFromFile(missing);
        FAIL() << "a missing file was loaded";
    }
    catch (const Io::NotExistException& e)
    {
        EXPECT_EQ("Error CRL file: " + missing.GetStdString() + " does not exist", e.GetMessage().GetStdString());
    }
    EXPECT_TRUE(list.GetFilePath().IsEmpty());
    std::ofstream(this->folder / "garbage.crl") << "garbage";
    EXPECT_THROW(list.LoadFromFile(this->At("garbage.crl")), ParseException);

    const String unreachable = this->At("no/such/folder/list");
    CertificateRevocationList valid;
    valid.LoadFromMemory(ToDer(this->pki.crl.get()));
    try
    {
        valid.SaveToFileDer(unreachable);
        FAIL() << "wrote into a missing folder";
    }
    catch (const Io::IoException& e)
    {
        EXPECT_EQ("Can not open file " + unreachable.GetStdString() + " to write der CRL",
            e.GetMessage().GetStdString());
    }
}

} // namespace
} // namespace Kiv::System::Commons::Security::Tests
