// TLS handshakes per second over loopback TCP, with the client's trust store
// holding 1, 50 or 500 certificates (the server's root among them).
//
// Ours: a TlsSocket listener and TlsSocket clients over one shared client
// TlsContext, which gives each handshake the verification store of the trust
// store as it is on disk when the handshake starts (built once and shared
// while the store's folders do not change). Reference: bare OpenSSL
// with the same certificates in a store loaded once. Both ends run
// non-blocking in the benchmark's thread and step in turn, so the time is that
// of the handshake itself (and, for ours, of reading the trust store), without
// thread hand-over.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Kiv/System/Commons/Benchmarks/CoreEnvironment.hpp"
#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/Net/IpAddress.hpp"
#include "Kiv/System/Commons/Net/Socket.hpp"
#include "Kiv/System/Commons/Net/TlsContext.hpp"
#include "Kiv/System/Commons/Net/TlsSocket.hpp"
#include "Kiv/System/Commons/Security/IdentityStoreProvider.hpp"
#include "Kiv/System/Commons/Security/TrustStoreProvider.hpp"

namespace
{

using Kiv::String;
using Kiv::System::Commons::Benchmarks::CoreEnvironment;
using Kiv::System::Commons::Benchmarks::RatioReporter;
using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
using Kiv::System::Commons::Diagnostics::Logging::LogManager;
using namespace Kiv::System::Commons::Net;
namespace Security = Kiv::System::Commons::Security;

struct X509Free
{
    void operator()(X509* x) const { X509_free(x); }
};
struct PkeyFree
{
    void operator()(EVP_PKEY* x) const { EVP_PKEY_free(x); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;

X509Ptr MakeCertificate(const std::string& commonName, long serial, EVP_PKEY* key, const X509* issuer,
    EVP_PKEY* issuerKey, bool authority)
{
    X509Ptr certificate(X509_new());
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 24L * 3600);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(
        name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    X509_set_issuer_name(certificate.get(), issuer != nullptr ? X509_get_subject_name(issuer) : name);
    X509_set_pubkey(certificate.get(), key);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer != nullptr ? const_cast<X509*>(issuer) : certificate.get(), certificate.get(),
        nullptr, nullptr, 0);
    const std::vector<std::pair<int, const char*>> extensions = authority
        ? std::vector<std::pair<int, const char*>>{{NID_basic_constraints, "critical,CA:TRUE"},
              {NID_key_usage, "critical,keyCertSign,cRLSign"}}
        : std::vector<std::pair<int, const char*>>{{NID_basic_constraints, "CA:FALSE"},
              {NID_subject_alt_name, "IP:127.0.0.1"}};
    for (const auto& [nid, value] : extensions)
    {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        X509_add_ext(certificate.get(), extension, -1);
        X509_EXTENSION_free(extension);
    }
    X509_sign(certificate.get(), issuerKey != nullptr ? issuerKey : key, EVP_sha256());
    return certificate;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Pem(const X509* certificate)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, certificate);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<std::size_t>(length));
    BIO_free(bio);
    return text;
}

std::string Der(const X509* certificate)
{
    unsigned char* data = nullptr;
    const int length = i2d_X509(certificate, &data);
    std::string bytes(reinterpret_cast<char*>(data), static_cast<std::size_t>(length));
    OPENSSL_free(data);
    return bytes;
}

// The server's root, its leaf for 127.0.0.1 and count - 1 unrelated roots, as
// stores in a temporary folder and as OpenSSL objects for the reference.
class Material
{
public:
    explicit Material(int count)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-tls-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
        {
            return;
        }
        this->folder = pattern;
        this->key.reset(EVP_EC_gen("P-256"));
        this->root = MakeCertificate("Bench Root", 1, this->key.get(), nullptr, nullptr, true);
        this->leaf = MakeCertificate("127.0.0.1", 2, this->key.get(), this->root.get(), this->key.get(), false);
        this->trusted.push_back(this->root.get());
        PkeyPtr fillerKey(EVP_EC_gen("P-256"));
        for (int i = 1; i < count; ++i)
        {
            this->fillers.push_back(MakeCertificate(
                "Bench Filler " + std::to_string(i), 100 + i, fillerKey.get(), nullptr, nullptr, true));
            this->trusted.push_back(this->fillers.back().get());
        }
        WriteFile(this->folder / "identity" / "server" / "certificate.pem", Pem(this->leaf.get()));
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PrivateKey(bio, this->key.get(), nullptr, nullptr, 0, nullptr, nullptr);
        char* data = nullptr;
        const long length = BIO_get_mem_data(bio, &data);
        WriteFile(
            this->folder / "identity" / "server" / "key.pem", std::string(data, static_cast<std::size_t>(length)));
        BIO_free(bio);
        for (std::size_t i = 0; i < this->trusted.size(); ++i)
        {
            const std::string name = std::to_string(i) + ".der";
            WriteFile(this->folder / "trust" / "bench" / "trusted" / name, Der(this->trusted[i]));
        }
    }

    ~Material()
    {
        std::error_code ignored;
        std::filesystem::remove_all(this->folder, ignored);
    }

    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

    bool IsReady() const { return !this->folder.empty() && this->leaf != nullptr; }

    std::filesystem::path folder;
    PkeyPtr key;
    X509Ptr root;
    X509Ptr leaf;
    std::vector<X509Ptr> fillers;
    std::vector<const X509*> trusted;
};

// The core environment, a silent log manager and the two store providers.
class StoreEnvironment
{
public:
    explicit StoreEnvironment(const Material& material)
    {
        LogManager::Create(LogLevel::Off, nullptr, false, nullptr);
        Security::IdentityStoreProvider::CreateInstance().AddSearchPath(
            String((material.folder / "identity").string()), true);
        Security::TrustStoreProvider::CreateInstance().AddSearchPath(
            String((material.folder / "trust").string()), true);
    }

    ~StoreEnvironment()
    {
        Security::TrustStoreProvider::DisposeInstance();
        Security::IdentityStoreProvider::DisposeInstance();
        LogManager::Dispose();
    }

    StoreEnvironment(const StoreEnvironment&) = delete;
    StoreEnvironment& operator=(const StoreEnvironment&) = delete;

private:
    // Made before the constructor's body runs and torn down after the
    // destructor's: the application domain outlives the providers.
    CoreEnvironment core;
};

void BM_TlsSocketHandshake(benchmark::State& state)
{
    const Material material(static_cast<int>(state.range(0)));
    if (!material.IsReady())
    {
        state.SkipWithError("no certificates");
        return;
    }
    StoreEnvironment environment(material);
    {
        const IpAddress loopback = IpAddress::Parse("127.0.0.1");
        TlsSocket listener(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::NonBlocking);
        listener.InitServer("server", "");
        int port = 0;
        if (listener.GetSocket()->Bind2(loopback, port) != 0 || listener.GetSocket()->Listen(16) != 0)
        {
            state.SkipWithError("no listener");
            return;
        }
        auto clientContext = std::make_shared<TlsContext>();
        clientContext->InitClient("bench", "", "");

        for (auto _ : state)
        {
            auto tcp = std::make_shared<Socket>(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::Blocking);
            if (tcp->Connect(loopback, port) != 0 || tcp->SetOptionBlocking(false) != 0)
            {
                state.SkipWithError("no connection");
                break;
            }
            TlsSocket client(tcp, clientContext, true);
            SocketError clientResult = client.InitClient("", "", "");
            std::shared_ptr<TlsSocket> accepted;
            IpAddress peer;
            int peerPort = 0;
            SocketError acceptError = SocketError::None;
            for (;;)
            {
                if (!accepted)
                {
                    accepted = listener.Accept(peer, peerPort, acceptError);
                    if (!accepted && acceptError != SocketError::WouldBlock)
                    {
                        break;
                    }
                }
                if (clientResult == SocketError::WouldBlock)
                {
                    clientResult = client.Connect(loopback, port);
                }
                if ((clientResult == SocketError::None && accepted) ||
                    (clientResult != SocketError::None && clientResult != SocketError::WouldBlock))
                {
                    break;
                }
            }
            if (clientResult != SocketError::None || !accepted)
            {
                state.SkipWithError("handshake failed");
                break;
            }
        }
    }
    state.counters["handshakes/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TlsSocketHandshake)->Arg(1)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

struct SslCtxFree
{
    void operator()(SSL_CTX* x) const { SSL_CTX_free(x); }
};
struct SslFree
{
    void operator()(SSL* x) const { SSL_free(x); }
};

class RawDescriptor
{
public:
    explicit RawDescriptor(int descriptor) : descriptor(descriptor) {}
    ~RawDescriptor()
    {
        if (this->descriptor >= 0)
        {
            ::close(this->descriptor);
        }
    }
    RawDescriptor(const RawDescriptor&) = delete;
    RawDescriptor& operator=(const RawDescriptor&) = delete;

    int Get() const { return this->descriptor; }

private:
    int descriptor;
};

void BM_RawOpenSslHandshake(benchmark::State& state)
{
    const Material material(static_cast<int>(state.range(0)));
    if (!material.IsReady())
    {
        state.SkipWithError("no certificates");
        return;
    }
    std::unique_ptr<SSL_CTX, SslCtxFree> serverContext(SSL_CTX_new(TLS_method()));
    std::unique_ptr<SSL_CTX, SslCtxFree> clientContext(SSL_CTX_new(TLS_method()));
    for (SSL_CTX* context : {serverContext.get(), clientContext.get()})
    {
        SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
        SSL_CTX_set_security_level(context, 2);
    }
    SSL_CTX_use_certificate(serverContext.get(), material.leaf.get());
    SSL_CTX_use_PrivateKey(serverContext.get(), material.key.get());
    X509_STORE* store = SSL_CTX_get_cert_store(clientContext.get());
    for (const X509* certificate : material.trusted)
    {
        X509_STORE_add_cert(store, const_cast<X509*>(certificate));
    }
    SSL_CTX_set_verify(clientContext.get(), SSL_VERIFY_PEER, nullptr);

    RawDescriptor listener(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::listen(listener.Get(), 16) != 0)
    {
        state.SkipWithError("no listener");
        return;
    }
    for (auto _ : state)
    {
        RawDescriptor clientSocket(::socket(AF_INET, SOCK_STREAM, 0));
        if (::connect(clientSocket.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        {
            state.SkipWithError("no connection");
            break;
        }
        ::fcntl(clientSocket.Get(), F_SETFL, O_NONBLOCK);
        RawDescriptor serverSocket(::accept4(listener.Get(), nullptr, nullptr, SOCK_NONBLOCK));
        std::unique_ptr<SSL, SslFree> client(SSL_new(clientContext.get()));
        std::unique_ptr<SSL, SslFree> server(SSL_new(serverContext.get()));
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(client.get()), "127.0.0.1");
        SSL_set_fd(client.get(), clientSocket.Get());
        SSL_set_fd(server.get(), serverSocket.Get());
        int clientDone = 0;
        int serverDone = 0;
        bool failed = false;
        while ((clientDone != 1 || serverDone != 1) && !failed)
        {
            if (clientDone != 1)
            {
                clientDone = SSL_connect(client.get());
                failed = clientDone != 1 && SSL_get_error(client.get(), clientDone) != SSL_ERROR_WANT_READ &&
                         SSL_get_error(client.get(), clientDone) != SSL_ERROR_WANT_WRITE;
            }
            if (serverDone != 1 && !failed)
            {
                serverDone = SSL_accept(server.get());
                failed = serverDone != 1 && SSL_get_error(server.get(), serverDone) != SSL_ERROR_WANT_READ &&
                         SSL_get_error(server.get(), serverDone) != SSL_ERROR_WANT_WRITE;
            }
        }
        if (failed)
        {
            state.SkipWithError("handshake failed");
            break;
        }
    }
    state.counters["handshakes/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawOpenSslHandshake)->Arg(1)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

const bool registered =
    RatioReporter::Register("tls_handshake_trust_1", "BM_TlsSocketHandshake/1", "BM_RawOpenSslHandshake/1") &&
    RatioReporter::Register("tls_handshake_trust_50", "BM_TlsSocketHandshake/50", "BM_RawOpenSslHandshake/50") &&
    RatioReporter::Register("tls_handshake_trust_500", "BM_TlsSocketHandshake/500", "BM_RawOpenSslHandshake/500") &&
    // Ours against ours: the cost of a large trust store per handshake
    // (at most 1.25, a rate with 500 certificates of at least 0.8 times that with 1).
    RatioReporter::Register("tls_handshake_500_vs_1", "BM_TlsSocketHandshake/500", "BM_TlsSocketHandshake/1");

} // namespace
