#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"
#include "Kiv/System/Commons/Security/IdentityStore.hpp"
#include "Kiv/System/Commons/Security/Internal/KeyPairNull.hpp"
#include "Kiv/System/Commons/Security/KeyPairTpm.hpp"
#include "Kiv/System/Commons/Tests/SecurityTestMaterial.hpp"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace Kiv::System::Commons::Security::Tests
{
namespace
{

using KeyMustExist = IdentityStore::KeyMustExist;

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::size_t CountBlocks(const std::vector<std::uint8_t>& pem)
{
    const std::string text(pem.begin(), pem.end());
    std::size_t count = 0;
    for (std::size_t at = text.find("-----BEGIN CERTIFICATE-----"); at != std::string::npos;
         at = text.find("-----BEGIN CERTIFICATE-----", at + 1))
    {
        ++count;
    }
    return count;
}

// Runs a program with this argument vector, its standard output and error
// going to the file; the exit code, -1 when it could not be started or did
// not exit.
int RunProgram(const std::vector<std::string>& arguments, const std::filesystem::path& output)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
    {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
    {
        return -1;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
    {
        if (errno != EINTR)
        {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A TLS handshake between two contexts over a memory BIO pair; true when
// both sides completed it.
bool Handshake(SSL_CTX* serverContext, SSL_CTX* clientContext)
{
    SSL* server = SSL_new(serverContext);
    SSL* client = SSL_new(clientContext);
    BIO* serverBio = nullptr;
    BIO* clientBio = nullptr;
    BIO_new_bio_pair(&serverBio, 0, &clientBio, 0);
    SSL_set_bio(server, serverBio, serverBio);
    SSL_set_bio(client, clientBio, clientBio);
    SSL_set_accept_state(server);
    SSL_set_connect_state(client);
    bool serverDone = false;
    bool clientDone = false;
    bool failed = false;
    auto step = [&failed](SSL* ssl, bool& done) {
        if (done || failed)
        {
            return;
        }
        const int result = SSL_do_handshake(ssl);
        const int error = SSL_get_error(ssl, result);
        done = result == 1;
        failed = !done && error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE;
    };
    for (int round = 0; round < 50 && !failed && !(serverDone && clientDone); ++round)
    {
        step(client, clientDone);
        step(server, serverDone);
    }
    SSL_free(client);
    SSL_free(server);
    ERR_clear_error();
    return serverDone && clientDone;
}

struct SslCtxFree
{
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};
using SslCtxPtr = std::unique_ptr<SSL_CTX, SslCtxFree>;

class IdentityStoreTest : public SecurityTest
{
protected:
    std::filesystem::path Stores() const
    {
        return this->folder / "stores";
    }

    std::filesystem::path StoreFolder(const std::string& name = "id") const
    {
        const std::filesystem::path path = this->Stores() / name;
        std::filesystem::create_directories(path);
        return path;
    }

    std::shared_ptr<IdentityStore> Open(const std::string& name = "id", KeyMustExist keyMustExist = KeyMustExist::No)
    {
        return std::make_shared<IdentityStore>(String(this->Stores().string()), String(name), keyMustExist);
    }

    // "certificate.pem" with leaf and intermediate, "key.pem" with the leaf's key.
    std::filesystem::path LeafStore(const std::string& name = "id")
    {
        const std::filesystem::path path = this->StoreFolder(name);
        WriteIdentityStore(path, this->pki.leaf.get(), {this->pki.intermediate.get()}, this->pki.leafKey.get());
        return path;
    }

    // What "openssl req -verify" says of the request: the program's exit
    // code is 0 also for a signature that does not verify, so its words count.
    std::string VerifyWithOpenSsl(const std::vector<std::uint8_t>& request) const
    {
        const std::filesystem::path requestFile = this->folder / "request.pem";
        const std::filesystem::path output = this->folder / "openssl.out";
        WriteBytes(requestFile, request);
        const int exitCode = RunProgram({"openssl", "req", "-verify", "-noout", "-in", requestFile.string()}, output);
        const std::vector<std::uint8_t> said = ReadBytes(output);
        return "exit " + std::to_string(exitCode) + ": " + std::string(said.begin(), said.end());
    }

    TestPki pki;
};

constexpr const char* verifiedByOpenSsl = "exit 0: Certificate request self-signature verify OK\n";

TEST_F(IdentityStoreTest, TheKeyFilesDecideTheKeyPair)
{
    // key.pem wins over tpmkey.pem: no engine exists here, so reading the
    // TPM key would fail.
    const std::filesystem::path both = this->LeafStore("both");
    WriteBytes(both / "tpmkey.pem", Bytes("0x81000001\n"));
    auto store = this->Open("both", KeyMustExist::Yes);
    EXPECT_EQ(nullptr, dynamic_cast<KeyPairTpm*>(store->GetKeyPair().get()));
    EXPECT_EQ(nullptr, dynamic_cast<Internal::KeyPairNull*>(store->GetKeyPair().get()));
    EXPECT_TRUE(store->VerifyCertMatchesWithPrivateKey());

    this->StoreFolder("empty");
    store = this->Open("empty", KeyMustExist::No);
    ASSERT_NE(nullptr, dynamic_cast<Internal::KeyPairNull*>(store->GetKeyPair().get()));
    EXPECT_EQ(KeyPair::NoKeyType, store->GetKeyPair()->GetKeyType());

    try
    {
        this->Open("empty", KeyMustExist::Yes);
        FAIL() << "a store without key file was opened with KeyMustExist::Yes";
    }
    catch (const Io::NotExistException& e)
    {
        EXPECT_EQ("No Keyfile (neither key.pem nor tpmkey.pem) found in IdentityStore: " + (this->Stores() / "empty").string(),
            e.GetMessage().GetStdString());
    }
}

TEST_F(IdentityStoreTest, HandleFilesAreTrimmedAndHandlesBeginWith0x81)
{
    struct Case
    {
        const char* content;
        const char* text;
        bool handle;
    };
    const Case cases[] = {
        {"  0x81000001\n", "0x81000001", true},
        {"\t0x81ABCDEF \r\n\v\f", "0x81ABCDEF", true},
        {"0x80000001", "0x80000001", false},
        {"0X81000001", "0X81000001", false},
        {" \n\t ", "", false},
        {"-----BEGIN TSS KEY BLOB-----\nAAAA\n-----END TSS KEY BLOB-----\n",
            "-----BEGIN TSS KEY BLOB-----\nAAAA\n-----END TSS KEY BLOB-----", false},
    };
    for (const Case& c : cases)
    {
        const std::filesystem::path path = this->folder / "tpmkey.pem";
        WriteBytes(path, Bytes(c.content));
        const String text = ParseHandlefile(String(path.string()));
        EXPECT_EQ(c.text, text.GetStdString()) << c.content;
        EXPECT_EQ(c.handle, IsValidHandle(text)) << c.content;
    }
    EXPECT_EQ("", ParseHandlefile(String((this->folder / "missing").string())).GetStdString());
}

TEST_F(IdentityStoreTest, AStoreWithoutCertificateAndKeyOffersNothing)
{
    this->StoreFolder();
    auto store = this->Open();
    EXPECT_FALSE(store->HasCertificate());
    EXPECT_TRUE(store->GetPemCertificate().empty());
    EXPECT_TRUE(store->GetDerCertificate().empty());
    EXPECT_TRUE(store->GetPemCertificateWithChain().empty());
    EXPECT_TRUE(store->GetDerCertificateWithChain().empty());
    EXPECT_TRUE(store->GetPublicKey().empty());
    std::vector<ItemInfo> items;
    EXPECT_EQ(SecurityConfigurationError::None, store->ListContent(SecurityListType::TrustList, items));
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(SecurityConfigurationError::ListTypeNotSupported,
        store->AddElement(SecurityListType::IssuerList, ToPem(this->pki.root.get())));
    EXPECT_FALSE(store->VerifyCertMatchesWithPrivateKey());
    EXPECT_TRUE(this->Logged("Missing certificate in identity store " + (this->Stores() / "id" / "certificate.pem").string()));
    EXPECT_TRUE(store->GenerateCSR().empty());

    SslCtxPtr context(SSL_CTX_new(TLS_server_method()));
    EXPECT_THROW(store->InitSslContext(context.get()), InvalidOperationException);
}

// Pins the refusal of a PEM bundle that ends in white space (a line break or
// blank lines after the last block are how editors and tools save files).
TEST_F(IdentityStoreTest, SetCertificateTakesTheChainAlsoWithTrailingWhiteSpace)
{
    this->StoreFolder();
    auto store = this->Open();
    std::vector<std::uint8_t> bundle = PemBundle({this->pki.leaf.get(), this->pki.intermediate.get(), this->pki.root.get()});
    const std::vector<std::uint8_t> tail = Bytes("\n \r\n\t\n");
    bundle.insert(bundle.end(), tail.begin(), tail.end());

    ASSERT_EQ(SecurityConfigurationError::None, store->SetCertificate(bundle));
    EXPECT_EQ(bundle, ReadBytes(this->Stores() / "id" / "certificate.pem")) << "the bytes are stored as given";
    EXPECT_EQ(ToPem(this->pki.leaf.get()), store->GetPemCertificate());
    EXPECT_EQ(3u, CountBlocks(store->GetPemCertificateWithChain()));
    EXPECT_EQ((std::vector<std::vector<std::uint8_t>>{ToPem(this->pki.intermediate.get()), ToPem(this->pki.root.get())}),
        store->GetIssuerPemCertificates());
    EXPECT_EQ(ToDer(this->pki.leaf.get()), store->GetDerCertificate());

    // Rows are appended after what the caller has.
    std::vector<ItemInfo> items(1);
    EXPECT_EQ(SecurityConfigurationError::None, store->ListContent(SecurityListType::IssuerList, items));
    ASSERT_EQ(3u, items.size());
    EXPECT_EQ(Sha256Hex(ToDer(this->pki.intermediate.get())), items[1].identifier.GetStdString());
    EXPECT_EQ(Sha256Hex(ToDer(this->pki.root.get())), items[2].identifier.GetStdString());
    EXPECT_EQ(SecurityConfigurationError::ListTypeNotSupported, store->ListContent(SecurityListType::TrustCrlList, items));

    // A store opened afterwards reads the same.
    auto reopened = this->Open();
    EXPECT_EQ(store->GetPemCertificateWithChain(), reopened->GetPemCertificateWithChain());
}

TEST_F(IdentityStoreTest, SetCertificateRefusesDataWithoutCertificateAndKeepsTheStore)
{
    const std::filesystem::path path = this->LeafStore();
    const std::vector<std::uint8_t> before = ReadBytes(path / "certificate.pem");
    auto store = this->Open();
    for (const std::string& data : {std::string(), std::string("no certificate"), std::string(" \n"),
             std::string("-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n")})
    {
        EXPECT_EQ(SecurityConfigurationError::DecodeError, store->SetCertificate(Bytes(data))) << data;
    }
    // A good certificate followed by garbage is refused as a whole.
    std::vector<std::uint8_t> mixed = ToPem(this->pki.root.get());
    const std::vector<std::uint8_t> garbage = Bytes("garbage");
    mixed.insert(mixed.end(), garbage.begin(), garbage.end());
    EXPECT_EQ(SecurityConfigurationError::DecodeError, store->SetCertificate(mixed));
    EXPECT_TRUE(this->Logged("ParseException in IdentityStore::SetCertificate"));
    EXPECT_EQ(before, ReadBytes(path / "certificate.pem"));
    EXPECT_EQ(ToPem(this->pki.leaf.get()), store->GetPemCertificate());
}

TEST_F(IdentityStoreTest, IssuerListEditsRewriteTheCertificateFile)
{
    const std::filesystem::path path = this->LeafStore();
    auto store = this->Open();

    // Only the first certificate of the bytes is taken.
    ASSERT_EQ(SecurityConfigurationError::None,
        store->AddElement(SecurityListType::IssuerList, PemBundle({this->pki.root.get(), this->pki.expired.get()})));
    EXPECT_EQ(PemBundle({this->pki.leaf.get(), this->pki.intermediate.get(), this->pki.root.get()}),
        ReadBytes(path / "certificate.pem"));
    EXPECT_EQ(SecurityConfigurationError::DecodeError, store->AddElement(SecurityListType::IssuerList, Bytes("x")));
    EXPECT_EQ(SecurityConfigurationError::ListTypeNotSupported,
        store->AddElement(SecurityListType::TrustList, ToPem(this->pki.root.get())));

    const std::vector<std::uint8_t> before = ReadBytes(path / "certificate.pem");
    EXPECT_EQ(SecurityConfigurationError::None, store->DeleteElement(SecurityListType::IssuerList, String(std::string(64, '0'))));
    EXPECT_EQ(before, ReadBytes(path / "certificate.pem"));
    EXPECT_EQ(SecurityConfigurationError::ListTypeNotSupported,
        store->DeleteElement(SecurityListType::TrustList, String(Sha256Hex(ToDer(this->pki.leaf.get())))));

    ASSERT_EQ(SecurityConfigurationError::None,
        store->DeleteElement(SecurityListType::IssuerList, String(Sha256Hex(ToDer(this->pki.intermediate.get())))));
    EXPECT_EQ(PemBundle({this->pki.leaf.get(), this->pki.root.get()}), ReadBytes(path / "certificate.pem"));
}

TEST_F(IdentityStoreTest, GeneratedKeysReplaceTheKeyAndRequestsVerifyWithTheOpenSslProgram)
{
    const std::filesystem::path path = this->LeafStore();
    auto store = this->Open();
    ASSERT_TRUE(store->VerifyCertMatchesWithPrivateKey());

    for (KeyPairType type : {KeyPairType::RSA_TPM_2048, KeyPairType::ECDSA_TPM_SECP256R1})
    {
        const std::vector<std::uint8_t> before = ReadBytes(path / "key.pem");
        EXPECT_EQ(SecurityConfigurationError::KeyTypeNotSupported, store->GenerateKeyPair(type));
        EXPECT_EQ(before, ReadBytes(path / "key.pem"));
        EXPECT_FALSE(std::filesystem::exists(path / "tpmkey.pem"));
    }

    ASSERT_EQ(SecurityConfigurationError::None, store->GenerateKeyPair(KeyPairType::RSA_2048));
    EXPECT_EQ(KeyPairType::RSA_2048, store->GetKeyPair()->GetKeyType());
    EXPECT_FALSE(store->VerifyCertMatchesWithPrivateKey()) << "the certificate belongs to the old key";
    EXPECT_EQ(store->GetPublicKey(), this->Open("id", KeyMustExist::Yes)->GetPublicKey());

    const std::vector<std::uint8_t> request = store->GenerateCSR();
    ASSERT_FALSE(request.empty());
    EXPECT_EQ(verifiedByOpenSsl, this->VerifyWithOpenSsl(request));

    BIO* bio = BIO_new_mem_buf(request.data(), static_cast<int>(request.size()));
    X509_REQ* parsed = PEM_read_bio_X509_REQ(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    ASSERT_NE(nullptr, parsed);
    EXPECT_EQ("CN=Tolvane", Certificate::Rfc2253Format(X509_REQ_get_subject_name(parsed)).GetStdString());
    EXPECT_EQ(NID_sha256WithRSAEncryption, X509_REQ_get_signature_nid(parsed));
    EXPECT_EQ(1, EVP_PKEY_eq(X509_REQ_get0_pubkey(parsed), store->GetKeyPair()->GetKey().Get()));
    X509_REQ_free(parsed);

    // The check tells a request whose signature does not match.
    std::string tampered(request.begin(), request.end());
    const std::size_t signatureByte = tampered.rfind("-----END") - 10;
    tampered[signatureByte] = tampered[signatureByte] == 'A' ? 'B' : 'A';
    EXPECT_NE(verifiedByOpenSsl, this->VerifyWithOpenSsl(Bytes(tampered)));

    // An elliptic-curve key from the file signs requests as well.
    this->LeafStore("id2");
    EXPECT_EQ(verifiedByOpenSsl, this->VerifyWithOpenSsl(this->Open("id2")->GenerateCSR()));
}

// Pins private keys written with the umask's mode and narrowed only
// afterwards: the key file and every temporary file on the way carry no
// group or other bits, whatever the umask.
TEST_F(IdentityStoreTest, KeyFilesAreOwnerOnlyFromTheirFirstByte)
{
    const std::filesystem::path path = this->LeafStore();
    // An old key file with wide bits must not lend them to its successor.
    std::filesystem::permissions(path / "key.pem", std::filesystem::perms(0644));
    auto store = this->Open();

    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, path.c_str(), IN_CREATE), 0);
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::vector<int> observed;
    std::thread observer([&] {
        ::pthread_setname_np(::pthread_self(), "KeyModeObserver");
        alignas(inotify_event) char buffer[4096];
        while (!stop.load())
        {
            pollfd ready{watch, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0)
            {
                continue;
            }
            const ssize_t length = ::read(watch, buffer, sizeof(buffer));
            for (ssize_t at = 0; at < length;)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0)
                {
                    const int mode = FileMode(path / event->name);
                    if (mode >= 0)
                    {
                        const std::lock_guard<std::mutex> guard(lock);
                        observed.push_back(mode);
                    }
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    });

    const mode_t previous = ::umask(0);
    EXPECT_EQ(SecurityConfigurationError::None, store->SetKeyPair(PrivateKeyPem(this->pki.rootKey.get())));
    EXPECT_EQ(0600, FileMode(path / "key.pem"));
    EXPECT_EQ(SecurityConfigurationError::None, store->GenerateKeyPair(KeyPairType::RSA_2048));
    EXPECT_EQ(0600, FileMode(path / "key.pem"));
    for (int round = 0; round < 20; ++round)
    {
        store->SetKeyPair(PrivateKeyPem(round % 2 == 0 ? this->pki.leafKey.get() : this->pki.rootKey.get()));
    }
    ::umask(previous);
    stop = true;
    observer.join();
    ::close(watch);

    EXPECT_EQ(0600, FileMode(path / "key.pem"));
    EXPECT_EQ(PrivateKeyPem(this->pki.rootKey.get()), ReadBytes(path / "key.pem")) << "stored as given";
    const std::lock_guard<std::mutex> guard(lock);
    for (int mode : observed)
    {
        EXPECT_EQ(0, mode & 077) << std::oct << mode;
    }
    std::cout << "[          ] key files seen while being created: " << observed.size() << '\n';
}

// Pins the loss of the identity when a new key cannot be generated: the old
// "key.pem" was deleted before the new key existed.
TEST_F(IdentityStoreTest, AFailedKeyGenerationKeepsTheIdentity)
{
    const std::filesystem::path path = this->LeafStore();
    const std::vector<std::uint8_t> before = ReadBytes(path / "key.pem");
    auto store = this->Open();

    // No FIPS provider is loaded, so no RSA implementation can be fetched.
    ASSERT_EQ(1, EVP_set_default_properties(nullptr, "fips=yes"));
    const SecurityConfigurationError result = store->GenerateKeyPair(KeyPairType::RSA_2048);
    ASSERT_EQ(1, EVP_set_default_properties(nullptr, ""));

    EXPECT_EQ(SecurityConfigurationError::UnknownError, result);
    EXPECT_TRUE(this->Logged("IdentityStore::GenerateKeyPair failed with: "));
    EXPECT_EQ(before, ReadBytes(path / "key.pem"));
    EXPECT_TRUE(store->VerifyCertMatchesWithPrivateKey());
    EXPECT_TRUE(this->Open("id", KeyMustExist::Yes)->VerifyCertMatchesWithPrivateKey());
}

// Pins the delete-before-write of key and certificate files: when the new
// file cannot be written completely (here: the file size limit), the old one
// stays as it was and no temporary file is left behind.
TEST_F(IdentityStoreTest, AFailedWriteLeavesTheOldFilesWhole)
{
    const std::filesystem::path path = this->LeafStore();
    const std::vector<std::uint8_t> key = ReadBytes(path / "key.pem");
    const std::vector<std::uint8_t> certificate = ReadBytes(path / "certificate.pem");
    auto store = this->Open();

    rlimit previous{};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &previous));
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = previous;
    tiny.rlim_cur = 64;
    ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &tiny));

    const SecurityConfigurationError setKey = store->SetKeyPair(PrivateKeyPem(this->pki.rootKey.get()));
    const SecurityConfigurationError generated = store->GenerateKeyPair(KeyPairType::RSA_2048);
    const SecurityConfigurationError added = store->AddElement(SecurityListType::IssuerList, ToPem(this->pki.root.get()));
    bool setCertificateThrew = false;
    try
    {
        store->SetCertificate(PemBundle({this->pki.revoked.get(), this->pki.intermediate.get()}));
    }
    catch (const Kiv::Exception&)
    {
        setCertificateThrew = true;
    }

    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(SecurityConfigurationError::IOError, setKey);
    EXPECT_EQ(SecurityConfigurationError::IOError, generated);
    EXPECT_EQ(SecurityConfigurationError::IOError, added);
    EXPECT_TRUE(setCertificateThrew);
    EXPECT_EQ(key, ReadBytes(path / "key.pem"));
    EXPECT_EQ(certificate, ReadBytes(path / "certificate.pem"));
    EXPECT_TRUE(store->VerifyCertMatchesWithPrivateKey()) << "the object keeps its key";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path))
    {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"certificate.pem", "key.pem"}), names);
}

TEST_F(IdentityStoreTest, SetKeyPairRefusesWhatIsNoUnencryptedKey)
{
    const std::filesystem::path path = this->LeafStore();
    const std::vector<std::uint8_t> before = ReadBytes(path / "key.pem");
    auto store = this->Open();
    for (const std::vector<std::uint8_t>& data :
        {Bytes(""), Bytes("no key"), ToPem(this->pki.root.get()), EncryptedPrivateKeyPem(this->pki.rootKey.get(), "secret")})
    {
        EXPECT_EQ(SecurityConfigurationError::DecodeError, store->SetKeyPair(data));
    }
    EXPECT_TRUE(this->Logged("Decode error in IdentityStore::SetKeyPair"));
    EXPECT_EQ(before, ReadBytes(path / "key.pem"));

    // A new software key wins over a TPM key file.
    WriteBytes(path / "tpmkey.pem", Bytes("0x81000001"));
    std::filesystem::remove(path / "key.pem");
    EXPECT_EQ(SecurityConfigurationError::None, store->SetKeyPair(before));
    EXPECT_TRUE(store->VerifyCertMatchesWithPrivateKey());
}

// Pins security level 0 and no lowest protocol version on every context that
// presents an identity: TLS 1.0 and 1.1 peers were served.
TEST_F(IdentityStoreTest, InitSslContextDemandsTls12AndSecurityLevel2)
{
    this->LeafStore();
    auto store = this->Open();

    SslCtxPtr server(SSL_CTX_new(TLS_server_method()));
    SSL_CTX_set_security_level(server.get(), 0);
    SSL_CTX_set_min_proto_version(server.get(), 0);
    store->InitSslContext(server.get());
    EXPECT_EQ(2, SSL_CTX_get_security_level(server.get()));
    EXPECT_EQ(TLS1_2_VERSION, SSL_CTX_get_min_proto_version(server.get()));
    EXPECT_EQ(0, X509_cmp(this->pki.leaf.get(), SSL_CTX_get0_certificate(server.get())));
    STACK_OF(X509)* chain = nullptr;
    ASSERT_EQ(1, SSL_CTX_get0_chain_certs(server.get(), &chain));
    ASSERT_EQ(1, sk_X509_num(chain));
    EXPECT_EQ(0, X509_cmp(this->pki.intermediate.get(), sk_X509_value(chain, 0)));

    // What a context asks for beyond that stays.
    SslCtxPtr strict(SSL_CTX_new(TLS_server_method()));
    SSL_CTX_set_security_level(strict.get(), 3);
    SSL_CTX_set_min_proto_version(strict.get(), TLS1_3_VERSION);
    store->InitSslContext(strict.get());
    EXPECT_EQ(3, SSL_CTX_get_security_level(strict.get()));
    EXPECT_EQ(TLS1_3_VERSION, SSL_CTX_get_min_proto_version(strict.get()));

    auto client = [this](int maximumVersion) {
        SslCtxPtr context(SSL_CTX_new(TLS_client_method()));
        SSL_CTX_set_security_level(context.get(), 0);
        SSL_CTX_set_min_proto_version(context.get(), TLS1_VERSION);
        SSL_CTX_set_max_proto_version(context.get(), maximumVersion);
        X509_STORE_add_cert(SSL_CTX_get_cert_store(context.get()), this->pki.root.get());
        SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
        return context;
    };
    EXPECT_TRUE(Handshake(server.get(), client(TLS1_2_VERSION).get()));
    EXPECT_TRUE(Handshake(server.get(), client(TLS1_3_VERSION).get()));
    EXPECT_FALSE(Handshake(server.get(), client(TLS1_1_VERSION).get()));
    EXPECT_FALSE(Handshake(server.get(), client(TLS1_VERSION).get()));
}

TEST_F(IdentityStoreTest, InitSslContextOnlyWarnsAboutCertificatesBelowTheSecurityLevel)
{
    // A 1024-bit RSA identity is below security level 2.
    PkeyPtr weakKey = MakeRsaKey(1024);
    CertificateRequest request;
    request.commonName = "weak";
    X509Ptr weak = MakeCertificate(request, weakKey.get(), this->pki.intermediate.get(), this->pki.intermediateKey.get());
    WriteIdentityStore(this->StoreFolder(), weak.get(), {}, weakKey.get());
    auto store = this->Open();

    SslCtxPtr server(SSL_CTX_new(TLS_server_method()));
    SSL_CTX_set_security_level(server.get(), 0);
    store->InitSslContext(server.get());
    EXPECT_EQ(nullptr, SSL_CTX_get0_certificate(server.get()));
    EXPECT_TRUE(this->Logged("InitSslContext: SSL_CTX certificate not loaded correctly"));
}

TEST_F(IdentityStoreTest, TheNullKeyPairLoadsNothingFromAnyPath)
{
    Internal::KeyPairNull pair;
    EXPECT_EQ(KeyPair::NoKeyType, pair.GetKeyType());
    pair.LoadFromFile("/nonexistent/key.pem");
    EXPECT_EQ(KeyPair::NoKeyType, pair.GetKeyType());
    EXPECT_TRUE(pair.GetPublicKey().empty());
}

} // namespace
} // namespace Kiv::System::Commons::Security::Tests
