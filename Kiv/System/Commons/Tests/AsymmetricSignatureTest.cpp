#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Security/AsymmetricSigner.hpp"
#include "Kiv/System/Commons/Security/AsymmetricVerifier.hpp"
#include "Kiv/System/Commons/Security/KeyPair.hpp"
#include "Kiv/System/Commons/Tests/SecurityTestMaterial.hpp"

#include <gtest/gtest.h>
#include <openssl/ec.h>
#include <openssl/evp.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::System::Commons::Security::Tests
{
namespace
{

class AsymmetricSignatureTest : public SecurityTest
{
protected:
    struct Identity
    {
        std::shared_ptr<KeyPair> keyPair = std::make_shared<KeyPair>();
        std::vector<std::uint8_t> certificateDer;
        std::vector<std::uint8_t> certificatePem;
    };

    static Identity MakeIdentity(PkeyPtr key)
    {
        Identity identity;
        identity.keyPair->LoadFromMemory(PrivateKeyPem(key.get()));
        CertificateRequest request;
        request.commonName = "Kiv Signer";
        X509Ptr certificate = MakeCertificate(request, key.get(), nullptr, nullptr);
        identity.certificateDer = ToDer(certificate.get());
        identity.certificatePem = ToPem(certificate.get());
        return identity;
    }

    static std::vector<std::uint8_t> Bytes(const std::string& text)
    {
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }

    static void ExpectStateError(const std::function<void()>& call, const std::string& text)
    {
        try
        {
            call();
            FAIL() << "no exception; expected " << text;
        }
        catch (const InvalidOperationException& e)
        {
            EXPECT_EQ(text, e.GetMessage().GetStdString());
        }
    }
};

TEST_F(AsymmetricSignatureTest, SignaturesOverPiecesVerifyForRsaAndEcKeys)
{
    struct Case
    {
        const char* name;
        std::function<PkeyPtr()> makeKey;
    };
    const Case cases[] = {
        {"RSA 2048", [] { return MakeRsaKey(2048); }},
        {"EC P-256", [] { return MakeEcKey(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Identity identity = MakeIdentity(c.makeKey());
        AsymmetricSigner signer(EVP_sha256(), identity.keyPair);
        signer.Update(Bytes("hello, controller"));
        const std::vector<std::uint8_t> whole = signer.Finalize();
        ASSERT_FALSE(whole.empty());
        signer.Reset();
        signer.Update(Bytes("hello, "));
        signer.Update(Bytes(""));
        signer.Update(Bytes("controller"));
        const std::vector<std::uint8_t> pieces = signer.Finalize();
        ASSERT_FALSE(pieces.empty());

        for (const std::vector<std::uint8_t>* certificate : {&identity.certificateDer, &identity.certificatePem})
        {
            AsymmetricVerifier verifier(EVP_sha256(), *certificate);
            for (const std::vector<std::uint8_t>* signature : {&whole, &pieces})
            {
                verifier.Update(Bytes("hello, controller"));
                EXPECT_TRUE(verifier.Finalize(*signature));
                verifier.Reset();
            }
        }
    }
}

TEST_F(AsymmetricSignatureTest, EcdsaSignatureHasExactlyItsEncodedLength)
{
    const Identity identity = MakeIdentity(MakeEcKey());
    AsymmetricSigner signer(EVP_sha256(), identity.keyPair);
    // Enough signatures that some are shorter than the maximum figure.
    for (int i = 0; i < 32; ++i)
    {
        signer.Update(Bytes("data " + std::to_string(i)));
        const std::vector<std::uint8_t> signature = signer.Finalize();
        const unsigned char* cursor = signature.data();
        ECDSA_SIG* parsed = d2i_ECDSA_SIG(nullptr, &cursor, static_cast<long>(signature.size()));
        ASSERT_NE(nullptr, parsed);
        EXPECT_EQ(signature.size(), static_cast<std::size_t>(i2d_ECDSA_SIG(parsed, nullptr)));
        ECDSA_SIG_free(parsed);
        signer.Reset();
    }
}

TEST_F(AsymmetricSignatureTest, MismatchIsFalseAndCallsOutOfOrderRaise)
{
    const Identity identity = MakeIdentity(MakeEcKey());
    AsymmetricSigner signer(EVP_sha256(), identity.keyPair);
    AsymmetricVerifier verifier(EVP_sha256(), identity.certificateDer);
    ExpectStateError(
        [&] { signer.Finalize(); }, "Signer object bust be updated but is in state=0");
    ExpectStateError(
        [&] { verifier.Finalize({}); }, "Verifier object bust be updated but is in state=0");

    signer.Update(Bytes("the data"));
    const std::vector<std::uint8_t> signature = signer.Finalize();
    ExpectStateError(
        [&] { signer.Update(Bytes("more")); }, "Signer object bust be initialized or updated but is in state=2");
    ExpectStateError(
        [&] { signer.Finalize(); }, "Signer object bust be updated but is in state=2");

    verifier.Update(Bytes("other data"));
    EXPECT_FALSE(verifier.Finalize(signature));
    EXPECT_TRUE(this->Logged("Signature verification failed: "));
    ExpectStateError(
        [&] { verifier.Finalize(signature); }, "Verifier object bust be updated but is in state=2");
    ExpectStateError([&] { verifier.Update(Bytes("x")); },
        "Verifier object bust be initialized or updated but is in state=2");

    verifier.Reset();
    verifier.Update(Bytes("the data"));
    EXPECT_TRUE(verifier.Finalize(signature));
}

TEST_F(AsymmetricSignatureTest, UnusableMaterialFailsQuietly)
{
    AsymmetricVerifier verifier(EVP_sha256(), Bytes("no certificate"));
    EXPECT_EQ(AsymmetricVerifier::Failed, verifier.GetState());
    verifier.Update(Bytes("data"));
    EXPECT_FALSE(verifier.Finalize(Bytes("signature")));

    AsymmetricSigner signer(EVP_sha256(), std::make_shared<KeyPair>());
    EXPECT_EQ(AsymmetricSigner::Failed, signer.GetState());
    EXPECT_TRUE(this->Logged("Cannot initialize digest signature object: "));
    signer.Update(Bytes("data"));
    EXPECT_TRUE(signer.Finalize().empty());
}

// Regression: a signer without a key pair dereferenced the null pointer.
TEST_F(AsymmetricSignatureTest, SignerWithoutKeyPairIsRefused)
{
    EXPECT_THROW(AsymmetricSigner(EVP_sha256(), nullptr), ArgumentNullException);
}

} // namespace
} // namespace Kiv::System::Commons::Security::Tests
