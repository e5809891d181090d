#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"
#include "Kiv/System/Commons/Security/KeyPair.hpp"
#include "Kiv/System/Commons/Security/KeyPairTpm.hpp"
#include "Kiv/System/Commons/Security/KeyPairType.hpp"
#include "Kiv/System/Commons/Tests/SecurityTestMaterial.hpp"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

namespace Kiv::System::Commons::Security::Tests
{
namespace
{

class KeyPairTest : public SecurityTest
{
protected:
    static PkeyPtr ParsePublicKey(const std::vector<std::uint8_t>& pem)
    {
        BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
        PkeyPtr key(PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr));
        BIO_free(bio);
        return key;
    }
};

TEST_F(KeyPairTest, GeneratedRsaKeyHasItsTypeAndPublicHalf)
{
    KeyPair pair;
    EXPECT_EQ(KeyPair::NoKeyType, pair.GetKeyType());
    EXPECT_TRUE(pair.GetPublicKey().empty());

    pair.GenerateKeyPair(KeyPairType::RSA_2048);
    EXPECT_EQ(KeyPairType::RSA_2048, pair.GetKeyType());
    const std::vector<std::uint8_t> pem = pair.GetPublicKey();
    ASSERT_EQ(0, std::string(pem.begin(), pem.end()).rfind("-----BEGIN PUBLIC KEY-----", 0));
    PkeyPtr parsed = ParsePublicKey(pem);
    ASSERT_NE(nullptr, parsed);
    EXPECT_EQ(EVP_PKEY_RSA, EVP_PKEY_get_id(parsed.get()));
    EXPECT_EQ(2048, EVP_PKEY_get_bits(parsed.get()));
    pair.ReadKeyType();
    EXPECT_EQ(KeyPairType::RSA_2048, pair.GetKeyType());

    // TPM types are not generated here: key and type stay as they are.
    for (KeyPairType type : {KeyPairType::RSA_TPM_2048, KeyPairType::ECDSA_TPM_SECP256R1, KeyPair::NoKeyType})
    {
        pair.GenerateKeyPair(type);
        EXPECT_EQ(KeyPairType::RSA_2048, pair.GetKeyType());
        EXPECT_EQ(pem, pair.GetPublicKey());
    }
}

TEST_F(KeyPairTest, LoadingDerivesTheTypeOnlyForNamedRsaSizes)
{
    struct Case
    {
        const char* name;
        PkeyPtr key;
        KeyPairType expected;
    };
    Case cases[] = {
        {"RSA 2048", MakeRsaKey(2048), KeyPairType::RSA_2048},
        {"RSA 1024", MakeRsaKey(1024), KeyPair::NoKeyType},
        {"EC P-256", MakeEcKey(), KeyPair::NoKeyType},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> pem = PrivateKeyPem(c.key.get());
        KeyPair fromMemory;
        fromMemory.LoadFromMemory(pem);
        EXPECT_EQ(c.expected, fromMemory.GetKeyType());
        EXPECT_EQ(1, EVP_PKEY_eq(c.key.get(), fromMemory.GetKey().Get()));

        std::ofstream(this->folder / "key.pem", std::ios::binary).write(
            reinterpret_cast<const char*>(pem.data()), static_cast<std::streamsize>(pem.size()));
        KeyPair fromFile;
        fromFile.LoadFromFile(this->At("key.pem"));
        EXPECT_EQ(c.expected, fromFile.GetKeyType());
        EXPECT_EQ(1, EVP_PKEY_eq(c.key.get(), fromFile.GetKey().Get()));
    }
}

TEST_F(KeyPairTest, UnreadableKeysRaiseIoExceptionAndKeepTheType)
{
    KeyPair pair;
    pair.LoadFromMemory(PrivateKeyPem(MakeRsaKey(2048).get()));
    EXPECT_THROW(pair.LoadFromFile(this->At("missing.pem")), Io::IoException);
    EXPECT_THROW(pair.LoadFromMemory(std::vector<std::uint8_t>{'n', 'o'}), Io::IoException);
    EXPECT_EQ(KeyPairType::RSA_2048, pair.GetKeyType());
}

TEST_F(KeyPairTest, WrittenKeyFileIsPrivateAndReadsBack)
{
    KeyPair pair;
    pair.LoadFromMemory(PrivateKeyPem(MakeEcKey().get()));
    // The bits must not depend on the creator's umask.
    const mode_t previous = ::umask(0);
    pair.WriteToFile(this->At("written.pem"));
    ::umask(previous);
    struct stat status
    {
    };
    ASSERT_EQ(0, ::stat((this->folder / "written.pem").c_str(), &status));
    EXPECT_EQ(0600U, status.st_mode & 0777U);
    KeyPair reread;
    reread.LoadFromFile(this->At("written.pem"));
    EXPECT_EQ(1, EVP_PKEY_eq(pair.GetKey().Get(), reread.GetKey().Get()));
}

TEST_F(KeyPairTest, InitSslContextInstallsTheKeyOrRaises)
{
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(SSL_CTX_new(TLS_server_method()), &SSL_CTX_free);
    ASSERT_NE(nullptr, context);
    KeyPair pair;
    pair.LoadFromMemory(PrivateKeyPem(MakeEcKey().get()));
    pair.InitSslContext(context.get());

    // A key-agreement key cannot serve TLS authentication.
    KeyPair agreement;
    agreement.LoadFromMemory(PrivateKeyPem(PkeyPtr(EVP_PKEY_Q_keygen(nullptr, nullptr, "X25519")).get()));
    try
    {
        agreement.InitSslContext(context.get());
        FAIL() << "an X25519 key was accepted";
    }
    catch (const InvalidOperationException& e)
    {
        EXPECT_EQ(0, e.GetMessage().GetStdString().rfind(
                         "Initiliasing the SSL_CTX with the private key failed with: ", 0));
    }
}

// Regression: a null context crashed inside OpenSSL.
TEST_F(KeyPairTest, InitSslContextRefusesANullContext)
{
    KeyPair pair;
    pair.LoadFromMemory(PrivateKeyPem(MakeEcKey().get()));
    EXPECT_THROW(pair.InitSslContext(nullptr), ArgumentNullException);
}

// Regression: a failed generation used to leave the requested type on the
// old key and report nothing, so a caller stored the old key as the new one.
TEST_F(KeyPairTest, FailedGenerationRaisesAndKeepsKeyAndType)
{
    KeyPair pair;
    pair.LoadFromMemory(PrivateKeyPem(MakeRsaKey(2048).get()));
    const std::vector<std::uint8_t> before = pair.GetPublicKey();
    // No FIPS provider is loaded, so no RSA implementation can be fetched.
    ASSERT_EQ(1, EVP_set_default_properties(nullptr, "fips=yes"));
    EXPECT_THROW(pair.GenerateKeyPair(KeyPairType::RSA_4096), Kiv::Exception);
    ASSERT_EQ(1, EVP_set_default_properties(nullptr, ""));
    EXPECT_EQ(KeyPairType::RSA_2048, pair.GetKeyType());
    EXPECT_EQ(before, pair.GetPublicKey());
}

TEST_F(KeyPairTest, TpmKeyPairNeedsTheEngineManager)
{
    try
    {
        KeyPairTpm pair;
        FAIL() << "a TPM key pair was made without an engine manager";
    }
    catch (const Kiv::Exception& e)
    {
        EXPECT_NE(std::string::npos, e.GetMessage().GetStdString().find("was not created yet!"));
    }
}

TEST(KeyPairTypeTest, NamesAreExactAndCaseSensitive)
{
    struct Case
    {
        const char* text;
        bool parses;
        KeyPairType value;
    };
    const Case cases[] = {
        {"RSA_2048", true, KeyPairType::RSA_2048},
        {"RSA_4096", true, KeyPairType::RSA_4096},
        {"RSA_TPM_2048", true, KeyPairType::RSA_TPM_2048},
        {"ECDSA_TPM_SECP256R1", true, KeyPairType::ECDSA_TPM_SECP256R1},
        {"rsa_2048", false, KeyPairType::RSA_TPM_2048},
        {"RSA", false, KeyPairType::RSA_TPM_2048},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        KeyPairType value = KeyPairType::RSA_TPM_2048;
        in >> value;
        EXPECT_EQ(c.parses, !in.fail());
        EXPECT_EQ(c.value, value);
        if (c.parses)
        {
            std::ostringstream out;
            out << value;
            EXPECT_EQ(c.text, out.str());
        }
    }
    std::ostringstream out;
    out << KeyPair::NoKeyType;
    EXPECT_EQ("255", out.str());
    EXPECT_TRUE(out.fail());
}

} // namespace
} // namespace Kiv::System::Commons::Security::Tests
