#include "Kiv/System/Commons/Security/DeviceIdentityValidator.hpp"
#include "Kiv/System/Commons/Security/IdentityStoreProvider.hpp"
#include "Kiv/System/Commons/Tests/SecurityTestMaterial.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::System::Commons::Security::Tests
{
namespace
{

using Result = IdentityValidationError;

String Text(const std::vector<std::uint8_t>& bytes)
{
    return String(std::string(bytes.begin(), bytes.end()));
}

// Identity stores below the folder's "stores", found through the process's
// identity store provider.
class DeviceIdentityValidatorTest : public SecurityTest
{
protected:
    void SetUp() override
    {
        SecurityTest::SetUp();
        IdentityStoreProvider::CreateInstance().AddSearchPath(String(this->Stores().string()), true);
    }

    void TearDown() override
    {
        IdentityStoreProvider::DisposeInstance();
        SecurityTest::TearDown();
    }

    std::filesystem::path Stores() const
    {
        return this->folder / "stores";
    }

    TestPki pki;
};

TEST_F(DeviceIdentityValidatorTest, EachOutcomeHasItsCase)
{
    const TestPki& p = this->pki;
    // Another root with the same names: only its key differs.
    PkeyPtr otherRootKey = MakeEcKey();
    CertificateRequest rootRequest;
    rootRequest.commonName = "Kiv Test Root";
    rootRequest.isAuthority = true;
    rootRequest.serial = {0x00, 0xA1};
    X509Ptr otherRoot = MakeCertificate(rootRequest, otherRootKey.get(), nullptr, nullptr);
    CertificateRequest futureRequest;
    futureRequest.commonName = "Kiv Test Future";
    futureRequest.serial = {0x10, 0x04};
    futureRequest.notBeforeOffset = 24L * 3600;
    futureRequest.notAfterOffset = 48L * 3600;
    X509Ptr future = MakeCertificate(futureRequest, p.leafKey.get(), p.intermediate.get(), p.intermediateKey.get());
    PkeyPtr otherKey = MakeEcKey();

    const String trustRoot = Text(PemBundle({p.root.get()}));
    const String trustRootWithCrl = Text(PemBundle({p.root.get()}, {p.crl.get()}));
    struct Case
    {
        const char* what;
        String trusted;
        // Writes the store folder; nothing for a store that does not exist.
        std::function<void(const std::filesystem::path&)> arrange;
        Result expected;
        const char* logged;
    };
    auto store = [&p](const X509* certificate, std::vector<const X509*> chain, EVP_PKEY* key) {
        return [=](const std::filesystem::path& path) { WriteIdentityStore(path, certificate, chain, key); };
    };
    const Case cases[] = {
        {"valid, the intermediate only in the store", trustRoot,
            store(p.leaf.get(), {p.intermediate.get()}, p.leafKey.get()), Result::None,
            "Validation of identity 'case0' succeededd."},
        {"valid, with the intermediate's revocation list", trustRootWithCrl,
            store(p.leaf.get(), {p.intermediate.get()}, p.leafKey.get()), Result::None, nullptr},
        {"valid, trusted through the intermediate", Text(PemBundle({p.intermediate.get()})),
            store(p.leaf.get(), {}, p.leafKey.get()), Result::None, nullptr},
        {"no trusted text", String(), store(p.leaf.get(), {p.intermediate.get()}, p.leafKey.get()),
            Result::ArgumentExceptionTrustedCerts, nullptr},
        {"trusted text without certificate", String("-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n"),
            store(p.leaf.get(), {p.intermediate.get()}, p.leafKey.get()), Result::ArgumentExceptionTrustedCerts,
            nullptr},
        {"no such store", trustRoot, nullptr, Result::ArgumentExceptionUnknownIdentity, nullptr},
        {"a store without key", trustRoot, store(p.leaf.get(), {p.intermediate.get()}, nullptr),
            Result::ArgumentExceptionUnknownIdentity, "TryGetIdentityStore failed with: No Keyfile"},
        {"a store without certificate", trustRoot,
            [&p](const std::filesystem::path& path) { WriteBytes(path / "key.pem", PrivateKeyPem(p.leafKey.get())); },
            Result::VerificationFailureMissingCertificate, "Identity validation failed: It has no certificate."},
        {"the key of another certificate", trustRoot, store(p.leaf.get(), {p.intermediate.get()}, otherKey.get()),
            Result::VerificationFailureKeyMismatch,
            "Validation of identity 'case8' failed: Signatures with the key cannot be verified with the certificate."},
        {"a chain to another root", Text(PemBundle({otherRoot.get()})),
            store(p.leaf.get(), {p.intermediate.get()}, p.leafKey.get()), Result::VerificationFailureCertificateInvalid,
            "Validation of identity 'case9' failed: The certificate is invalid."},
        {"a chain without its intermediate", trustRoot, store(p.leaf.get(), {}, p.leafKey.get()),
            Result::VerificationFailureCertificateInvalid, "unable to get local issuer certificate"},
        // Pins validation at the certificate's own start of validity, which
        // let expired and not yet valid certificates pass.
        {"expired", trustRoot, store(p.expired.get(), {p.intermediate.get()}, p.leafKey.get()),
            Result::VerificationFailureCertificateInvalid, "certificate has expired"},
        {"not yet valid", trustRoot, store(future.get(), {p.intermediate.get()}, p.leafKey.get()),
            Result::VerificationFailureCertificateInvalid, "certificate is not yet valid"},
        // Pins the revocation lists that were never consulted.
        {"revoked by the intermediate's list", trustRootWithCrl,
            store(p.revoked.get(), {p.intermediate.get()}, p.leafKey.get()), Result::VerificationFailureCertificateInvalid,
            "certificate revoked"},
        {"the same without the list", trustRoot, store(p.revoked.get(), {p.intermediate.get()}, p.leafKey.get()),
            Result::None, nullptr},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        const std::string name = "case" + std::to_string(index++);
        if (c.arrange)
        {
            const std::filesystem::path path = this->Stores() / name;
            std::filesystem::create_directories(path);
            c.arrange(path);
        }
        const DeviceIdentityValidator validator(c.trusted);
        const IdentityValidationResult result = validator.Validate(String(name));
        EXPECT_EQ(c.expected, result.error) << c.what;
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(this->Logged(c.logged)) << c.what << ": " << c.logged;
        }
        if (result.error == Result::None)
        {
            const bool revokedLeaf = std::string(c.what) == "the same without the list";
            EXPECT_EQ(revokedLeaf ? "Kiv Test Revoked" : "127.0.0.1", result.subjectCommonName.GetStdString()) << c.what;
            EXPECT_EQ(revokedLeaf ? "" : "SN-4711", result.subjectSerialNumber.GetStdString()) << c.what;
            EXPECT_EQ(revokedLeaf ? "CN=Kiv Test Revoked,O=Kiv Test" : "CN=127.0.0.1,serialNumber=SN-4711,O=Kiv Test",
                result.subject.GetStdString())
                << c.what;
        }
        else
        {
            EXPECT_TRUE(result.subject.empty() && result.subjectCommonName.empty() && result.subjectSerialNumber.empty())
                << c.what;
        }
    }
}

TEST_F(DeviceIdentityValidatorTest, ExceptionsBecomeInternalErrors)
{
    const DeviceIdentityValidator validator(Text(PemBundle({this->pki.root.get()})));
    EXPECT_EQ(Result::None, validator.GetStatus());

    // Given directly, a store without key cannot sign at all.
    const std::filesystem::path path = this->Stores() / "keyless";
    WriteIdentityStore(path, this->pki.leaf.get(), {this->pki.intermediate.get()}, nullptr);
    auto store = std::make_shared<IdentityStore>(String(this->Stores().string()), "keyless", IdentityStore::KeyMustExist::No);
    IdentityValidationResult result = validator.Validate(store);
    EXPECT_EQ(Result::InternalError, result.error);
    EXPECT_TRUE(this->Logged("Caught exception when validating identity 'keyless': "));

    // Without the process's provider the lookup itself fails.
    IdentityStoreProvider::DisposeInstance();
    result = validator.Validate(String("any\nname"));
    EXPECT_EQ(Result::InternalError, result.error);
    EXPECT_TRUE(this->Logged("Caught exception when validating identity 'anyname': "));
    IdentityStoreProvider::CreateInstance();
}

TEST(IdentityValidationResultTest, SetFillsOrClearsTheNames)
{
    IdentityValidationResult result;
    EXPECT_EQ(IdentityValidationError::InternalError, result.error);
    result.subject = "x";
    result.Set(IdentityValidationError::VerificationFailureKeyMismatch, nullptr);
    EXPECT_EQ(IdentityValidationError::VerificationFailureKeyMismatch, result.error);
    EXPECT_TRUE(result.subject.empty());
    EXPECT_EQ(4098, static_cast<int>(IdentityValidationError::VerificationFailureKeyMismatch));
    EXPECT_EQ("VerificationFailureCertificateInvalid",
        GetEnumDictionary(IdentityValidationError::None).GetText(IdentityValidationError::VerificationFailureCertificateInvalid)
            .GetStdString());
}

} // namespace
} // namespace Kiv::System::Commons::Security::Tests
