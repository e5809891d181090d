// The TPM engine path with the test engine of TpmTestEngine/, which keeps its
// keys in software: engine load by identifier, the pass phrase hand-over, TPM
// key pairs, signing, and identity stores whose key lives in the engine.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "Kiv/Exception.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Environment.hpp"
#include "Kiv/System/Commons/InvalidCastException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Security/AsymmetricSigner.hpp"
#include "Kiv/System/Commons/Security/AsymmetricVerifier.hpp"
#include "Kiv/System/Commons/Security/DeviceIdentityValidator.hpp"
#include "Kiv/System/Commons/Security/IdentityStore.hpp"
#include "Kiv/System/Commons/Security/IdentityStoreProvider.hpp"
#include "Kiv/System/Commons/Security/Internal/EngineManager.hpp"
#include "Kiv/System/Commons/Security/KeyPairTpm.hpp"
#include "Kiv/System/Commons/Tests/SecurityTestMaterial.hpp"

#include <gtest/gtest.h>
#include <openssl/engine.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::System::Commons::Security::Tests
{
namespace
{

using Internal::EngineManager;

constexpr const char* passPhrase = "abcdefghij";

std::string Failure(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const Kiv::Exception& e)
    {
        return e.GetMessage().GetStdString();
    }
    return "<no exception>";
}

// How many private-key operations the test engine has made.
long PrivateOperations(ENGINE* engine)
{
    const int command =
        ENGINE_ctrl(engine, ENGINE_CTRL_GET_CMD_FROM_NAME, 0, const_cast<char*>("PRIVATE_OPERATIONS"), nullptr);
    return ENGINE_ctrl(engine, command, 0, nullptr, nullptr);
}

// The environment registry that the engine manager needs, and the test
// engines' folder as OpenSSL's engine folder.
class EngineManagerTest : public SecurityTest
{
protected:
    void SetUp() override
    {
        SecurityTest::SetUp();
        ::setenv("OPENSSL_ENGINES", KIV_COMMONS_TEST_ENGINE_DIR, 1);
        Environment::Data::CreateInstance();
    }

    void TearDown() override
    {
        Kiv::Singleton<EngineManager>::DisposeInstance();
        IdentityStoreProvider::DisposeInstance();
        Environment::Data::DisposeInstance();
        SecurityTest::TearDown();
    }

    // The process's engine manager with the test engine of that identifier.
    ENGINE* StartEngine(const char* engineName = "kivtesttpm")
    {
        ENGINE* engine = Kiv::Singleton<EngineManager>::CreateInstance(engineName, passPhrase).GetEngine();
        EXPECT_EQ(1, ENGINE_ctrl_cmd_string(engine, "HANDLE_DIR", (this->folder / "handles").c_str(), 0));
        return engine;
    }

    // An engine key file of the key, encrypted with the pass phrase.
    std::string KeyFile(EVP_PKEY* key, const std::string& name, const std::string& keyPassPhrase = passPhrase)
    {
        const std::filesystem::path path = this->folder / "handles" / name;
        WriteBytes(path, EncryptedPrivateKeyPem(key, keyPassPhrase));
        return path.string();
    }

    // True when a SHA-256 signature of the key pair verifies with the certificate.
    static bool SignsFor(const std::shared_ptr<KeyPair>& pair, const X509* certificate)
    {
        const std::vector<std::uint8_t> data{1, 2, 3, 4, 5};
        AsymmetricSigner signer(EVP_sha256(), pair);
        signer.Update(data);
        const std::vector<std::uint8_t> signature = signer.Finalize();
        AsymmetricVerifier verifier(EVP_sha256(), ToPem(certificate));
        verifier.Update(data);
        return !signature.empty() && verifier.Finalize(signature);
    }

    TestPki pki;
};

TEST_F(EngineManagerTest, WithoutAnEngineNameThereIsNoEngineSupport)
{
    Kiv::Singleton<EngineManager>::CreateInstance("", passPhrase);
    const std::string noEngine = "Target has no ENGINE-support. Please verify settings";
    EXPECT_EQ(noEngine, Failure([] { (void)Kiv::Singleton<EngineManager>::GetInstance().GetEngine(); }));
    EXPECT_EQ(noEngine, Failure([] { KeyPairTpm pair; }));

    const std::filesystem::path store = this->folder / "stores" / "tpm";
    WriteBytes(store / "tpmkey.pem", {'0', 'x', '8', '1', '0', '0', '0', '0', '0', '1'});
    EXPECT_EQ(noEngine, Failure([this] {
        IdentityStore(String((this->folder / "stores").string()), "tpm", IdentityStore::KeyMustExist::Yes);
    }));
}

TEST_F(EngineManagerTest, EnginesAreFoundByIdentifierOrRefused)
{
    const std::string unknown = Failure([] { EngineManager manager("kiv-no-such-engine", passPhrase); });
    EXPECT_EQ(0u, unknown.rfind("OpenSSL TPM engine 'kiv-no-such-engine' not avaliable: ", 0)) << unknown;

    // The test engine does not start without the storage root key's pass phrase.
    const std::string refused = Failure([] { EngineManager manager("kivtesttpm", ""); });
    EXPECT_EQ(0u, refused.rfind("OpenSSL TPM engine 'kivtesttpm' could not be initialized: ", 0)) << refused;

    EngineManager manager("kivtesttpm", passPhrase);
    EXPECT_STREQ("kivtesttpm", ENGINE_get_id(manager.GetEngine()));
}

// Pins the pass phrase exported to the process environment, where every
// child process inherited it: it reaches the engine through its control
// commands, and the process environment never holds it.
TEST_F(EngineManagerTest, ThePassPhraseReachesTheEngineButNotTheEnvironment)
{
    ::unsetenv("TPM_SRK_PASS");
    ::unsetenv("TPM_KEY_PASS");
    ENGINE* engine = this->StartEngine();
    EXPECT_EQ(nullptr, std::getenv("TPM_SRK_PASS"));
    EXPECT_EQ(nullptr, std::getenv("TPM_KEY_PASS"));
    for (char** variable = environ; *variable != nullptr; ++variable)
    {
        EXPECT_EQ(nullptr, std::strstr(*variable, passPhrase)) << *variable;
    }
    for (const std::string& message : this->recorder->GetMessages())
    {
        EXPECT_EQ(std::string::npos, message.find(passPhrase)) << message;
    }

    // The engine started (it needs the storage root key's pass phrase) and
    // decrypts its key files with the key pass phrase.
    KeyPairTpm pair;
    pair.LoadFromFile(String(this->KeyFile(this->pki.leafKey.get(), "leaf.pem")));
    EXPECT_EQ(KeyPairType::ECDSA_TPM_SECP256R1, pair.GetKeyType());
    const std::string wrong = Failure([this] {
        KeyPairTpm other;
        other.LoadFromFile(String(this->KeyFile(this->pki.rootKey.get(), "root.pem", "another pass phrase")));
    });
    EXPECT_EQ(0u, wrong.rfind("Cannot load private tpm key file: ", 0)) << wrong;
    (void)engine;
}

TEST_F(EngineManagerTest, TpmKeyPairsSignThroughTheEngine)
{
    ENGINE* engine = this->StartEngine();
    PkeyPtr rsaKey = MakeRsaKey(2048);
    CertificateRequest request;
    request.commonName = "rsa";
    X509Ptr rsaCertificate =
        MakeCertificate(request, rsaKey.get(), this->pki.intermediate.get(), this->pki.intermediateKey.get());
    this->KeyFile(rsaKey.get(), "0x81000001.pem");
    this->KeyFile(this->pki.leafKey.get(), "0x81000002.pem");

    struct Case
    {
        const char* keyIdentifier;
        KeyPairType type;
        const X509* certificate;
    };
    const Case cases[] = {
        {"0x81000001", KeyPairType::RSA_TPM_2048, rsaCertificate.get()},
        {"0x81000002", KeyPairType::ECDSA_TPM_SECP256R1, this->pki.leaf.get()},
    };
    for (const Case& c : cases)
    {
        auto pair = std::make_shared<KeyPairTpm>();
        pair->LoadFromHandle(c.keyIdentifier);
        EXPECT_EQ(c.type, pair->GetKeyType()) << c.keyIdentifier;
        const long before = PrivateOperations(engine);
        EXPECT_TRUE(SignsFor(pair, c.certificate)) << c.keyIdentifier;
        EXPECT_FALSE(SignsFor(pair, this->pki.root.get())) << c.keyIdentifier;
        EXPECT_LT(before, PrivateOperations(engine)) << c.keyIdentifier << ": signed outside the engine";
        EXPECT_FALSE(pair->UsesTpm12Engine());
        const std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
        EXPECT_EQ(0, pair->SetSupportedSignatureAlgorithms(context.get()));
    }

    // A kind of key the TPM does not make stays loaded, without a type.
    PkeyPtr edwardsKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    KeyPairTpm edwards;
    EXPECT_THROW(edwards.LoadFromFile(String(this->KeyFile(edwardsKey.get(), "ed25519.pem"))), InvalidCastException);
    EXPECT_NE(nullptr, edwards.GetKey().Get());
    EXPECT_EQ(KeyPair::NoKeyType, edwards.GetKeyType());
}

TEST_F(EngineManagerTest, TheTpm12EngineRestrictsTheSignatureAlgorithms)
{
    this->StartEngine("tpm");
    this->KeyFile(this->pki.leafKey.get(), "0x81000002.pem");
    KeyPairTpm pair;
    pair.LoadFromHandle("0x81000002");
    EXPECT_TRUE(pair.UsesTpm12Engine());
    const std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
    EXPECT_EQ(1, pair.SetSupportedSignatureAlgorithms(context.get()));
}

TEST_F(EngineManagerTest, AnIdentityStoreWithATpmKeyServesEverything)
{
    ENGINE* engine = this->StartEngine();
    this->KeyFile(this->pki.leafKey.get(), "0x81000002.pem");
    const std::filesystem::path stores = this->folder / "stores";
    WriteIdentityStore(stores / "device", this->pki.leaf.get(), {this->pki.intermediate.get()}, nullptr);
    WriteBytes(stores / "device" / "tpmkey.pem", {' ', ' ', '0', 'x', '8', '1', '0', '0', '0', '0', '0', '2', '\n'});
    // An engine key file (no handle) is read as such.
    WriteIdentityStore(stores / "file", this->pki.leaf.get(), {this->pki.intermediate.get()}, nullptr);
    WriteBytes(stores / "file" / "tpmkey.pem", EncryptedPrivateKeyPem(this->pki.leafKey.get(), passPhrase));
    IdentityStoreProvider::CreateInstance().AddSearchPath(String(stores.string()), true);

    for (const char* name : {"device", "file"})
    {
        std::shared_ptr<IdentityStore> store;
        ASSERT_TRUE(IdentityStoreProvider::GetInstance().TryGetIdentityStore(name, store, IdentityStore::KeyMustExist::Yes))
            << name;
        ASSERT_NE(nullptr, dynamic_cast<KeyPairTpm*>(store->GetKeyPair().get())) << name;
        EXPECT_TRUE(store->VerifyCertMatchesWithPrivateKey()) << name;

        long before = PrivateOperations(engine);
        const std::vector<std::uint8_t> request = store->GenerateCSR();
        ASSERT_FALSE(request.empty()) << name;
        BIO* bio = BIO_new_mem_buf(request.data(), static_cast<int>(request.size()));
        X509_REQ* parsed = PEM_read_bio_X509_REQ(bio, nullptr, nullptr, nullptr);
        BIO_free(bio);
        ASSERT_NE(nullptr, parsed);
        EXPECT_EQ(1, X509_REQ_verify(parsed, X509_get0_pubkey(this->pki.leaf.get()))) << name;
        X509_REQ_free(parsed);
        EXPECT_LT(before, PrivateOperations(engine)) << name << ": the request was signed outside the engine";

        before = PrivateOperations(engine);
        const std::vector<std::uint8_t> trusted = PemBundle({this->pki.root.get()});
        const DeviceIdentityValidator validator(String(std::string(trusted.begin(), trusted.end())));
        EXPECT_EQ(IdentityValidationError::None, validator.Validate(String(name)).error) << name;
        EXPECT_LT(before, PrivateOperations(engine)) << name;

        const std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
        store->InitSslContext(context.get());
        EXPECT_EQ(1, SSL_CTX_check_private_key(context.get())) << name;
    }
    EXPECT_FALSE(this->Logged("InitSslContext: SSL_CTX"));
}

} // namespace
} // namespace Kiv::System::Commons::Security::Tests
