#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Net/IpAddress.hpp"
#include "Kiv/System/Commons/Net/TlsSocket2.hpp"
#include "Kiv/System/Commons/Net/TlsSocket2Impl.hpp"
#include "Kiv/System/Commons/Security/Certificate.hpp"
#include "Kiv/System/Commons/Security/IdentityStoreProvider.hpp"
#include "Kiv/System/Commons/Security/TrustStoreProvider.hpp"
#include "Kiv/System/Commons/Tests/SecurityTestMaterial.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::System::Commons::Net::Tests
{

using namespace std::chrono_literals;

// What a TlsSocket2's handlers saw: each verification call and each alert,
// recorded from whatever thread drives the handshake. A verification can be
// overridden for the tests that show a handler's power.
class TlsEventRecorder
{
public:
    struct Verification
    {
        bool accepted;
        TlsVerificationError error;
        int depth;
        std::string subject;
    };

    struct Alert
    {
        TlsAlertType type;
        TlsAlertLevel level;
    };

    void OnVerify(bool& accept, TlsVerificationError& error, int depth, const Security::Certificate* certificate)
    {
        if (this->acceptOverride)
        {
            accept = *this->acceptOverride;
        }
        if (this->errorOverride)
        {
            error = *this->errorOverride;
        }
        const std::lock_guard<std::mutex> guard(this->mutex);
        this->verifications.push_back(
            {accept, error, depth, certificate != nullptr ? certificate->GetSubject().c_str() : ""});
    }

    void OnAlertSent(TlsAlertType type, TlsAlertLevel level)
    {
        const std::lock_guard<std::mutex> guard(this->mutex);
        this->sent.push_back({type, level});
    }

    void OnAlertReceived(TlsAlertType type, TlsAlertLevel level)
    {
        const std::lock_guard<std::mutex> guard(this->mutex);
        this->received.push_back({type, level});
    }

    void AttachTo(TlsSocket2& socket)
    {
        socket.AddVerifyHandler(TlsSocket2::VerifyHandler(this, &TlsEventRecorder::OnVerify));
        socket.AddAlertSendHandler(TlsSocket2::AlertHandler(this, &TlsEventRecorder::OnAlertSent));
        socket.AddAlertReceivedHandler(TlsSocket2::AlertHandler(this, &TlsEventRecorder::OnAlertReceived));
    }

    std::vector<Verification> GetVerifications() const
    {
        const std::lock_guard<std::mutex> guard(this->mutex);
        return this->verifications;
    }

    // The errors of the rejected certificates, in order.
    std::vector<TlsVerificationError> GetRejections() const
    {
        std::vector<TlsVerificationError> errors;
        for (const Verification& verification : this->GetVerifications())
        {
            if (!verification.accepted)
            {
                errors.push_back(verification.error);
            }
        }
        return errors;
    }

    std::vector<Alert> GetSent() const
    {
        const std::lock_guard<std::mutex> guard(this->mutex);
        return this->sent;
    }

    std::vector<Alert> GetReceived() const
    {
        const std::lock_guard<std::mutex> guard(this->mutex);
        return this->received;
    }

    // Set before the handshake starts.
    std::optional<bool> acceptOverride;
    std::optional<TlsVerificationError> errorOverride;

private:
    mutable std::mutex mutex;
    std::vector<Verification> verifications;
    std::vector<Alert> sent;
    std::vector<Alert> received;
};

// Identity and trust stores made at run time under the test's folder, with
// the store providers that find them.
//
// Identity stores: "server" (the leaf for 127.0.0.1 below the intermediate),
// "expired", "revoked" (both for 127.0.0.1), "cn-only" (common name kiv.test, no alternative
// names), "dns" (DNS name kiv.test and IP 127.0.0.1), "weak" (RSA 1024 with
// the common name and IP 127.0.0.1), "self-signed".
// Trust stores: "roots" (the root and the intermediate's revocation list,
// which names the revoked certificates),
// "other" (an unrelated root), "empty" (nothing trusted), "intermediate"
// (the intermediate alone).
class TlsTest : public Security::Tests::SecurityTest
{
protected:
    void SetUp() override
    {
        SecurityTest::SetUp();
        this->pki.emplace();
        this->identities = this->folder / "identity";
        this->trusts = this->folder / "trust";
        std::filesystem::create_directories(this->identities);
        std::filesystem::create_directories(this->trusts);
        Security::IdentityStoreProvider::CreateInstance().AddSearchPath(String(this->identities.string()), true);
        Security::TrustStoreProvider::CreateInstance().AddSearchPath(String(this->trusts.string()), true);

        using namespace Security::Tests;
        const std::vector<const X509*> chain{this->pki->intermediate.get()};
        WriteIdentityStore(this->identities / "server", this->pki->leaf.get(), chain, this->pki->leafKey.get());
        WriteIdentityStore(this->identities / "expired", this->pki->expired.get(), chain, this->pki->leafKey.get());
        // Revoked, but for 127.0.0.1, so that the revocation is what fails.
        CertificateRequest revokedRequest;
        revokedRequest.commonName = "127.0.0.1";
        revokedRequest.serial = {0x20, 0x05};
        revokedRequest.ipAddress = "127.0.0.1";
        this->revoked = MakeCertificate(revokedRequest, this->pki->leafKey.get(), this->pki->intermediate.get(),
            this->pki->intermediateKey.get());
        WriteIdentityStore(this->identities / "revoked", this->revoked.get(), chain, this->pki->leafKey.get());
        this->crl = MakeCrl(this->pki->intermediate.get(), this->pki->intermediateKey.get(),
            {this->pki->revoked.get(), this->revoked.get()}, {0x00, 0x2B}, 7L * 24 * 3600);

        CertificateRequest request;
        request.commonName = "kiv.test";
        request.serial = {0x20, 0x01};
        X509Ptr cnOnly = MakeCertificate(
            request, this->pki->leafKey.get(), this->pki->intermediate.get(), this->pki->intermediateKey.get());
        WriteIdentityStore(this->identities / "cn-only", cnOnly.get(), chain, this->pki->leafKey.get());

        request.serial = {0x20, 0x02};
        request.ipAddress = "127.0.0.1";
        X509Ptr dns = MakeCertificateWithDnsName(request, "kiv.test", this->pki->leafKey.get(),
            this->pki->intermediate.get(), this->pki->intermediateKey.get());
        WriteIdentityStore(this->identities / "dns", dns.get(), chain, this->pki->leafKey.get());

        this->weakKey = MakeRsaKey(1024);
        request = CertificateRequest();
        request.commonName = "127.0.0.1";
        request.serial = {0x20, 0x03};
        request.ipAddress = "127.0.0.1";
        this->weak = MakeCertificate(
            request, this->weakKey.get(), this->pki->intermediate.get(), this->pki->intermediateKey.get());
        WriteIdentityStore(this->identities / "weak", this->weak.get(), chain, this->weakKey.get());

        request.serial = {0x20, 0x04};
        this->selfSigned = MakeCertificate(request, this->pki->leafKey.get(), nullptr, nullptr);
        WriteIdentityStore(this->identities / "self-signed", this->selfSigned.get(), {}, this->pki->leafKey.get());

        WriteTrustStore(this->trusts / "roots", {this->pki->root.get()}, {this->crl.get()});
        this->otherRootKey = MakeEcKey();
        request = CertificateRequest();
        request.commonName = "Kiv Other Root";
        request.isAuthority = true;
        this->otherRoot = MakeCertificate(request, this->otherRootKey.get(), nullptr, nullptr);
        WriteTrustStore(this->trusts / "other", {this->otherRoot.get()}, {});
        WriteTrustStore(this->trusts / "empty", {}, {});
        WriteTrustStore(this->trusts / "intermediate", {this->pki->intermediate.get()}, {});
    }

    void TearDown() override
    {
        Security::TrustStoreProvider::DisposeInstance();
        Security::IdentityStoreProvider::DisposeInstance();
        SecurityTest::TearDown();
    }

    // PEM files for the OpenSSL command line.
    std::string WritePem(const std::string& name, const std::vector<std::uint8_t>& pem)
    {
        Security::Tests::WriteBytes(this->folder / name, pem);
        return (this->folder / name).string();
    }

    std::optional<Security::Tests::TestPki> pki;
    Security::Tests::PkeyPtr weakKey;
    Security::Tests::X509Ptr weak;
    Security::Tests::X509Ptr selfSigned;
    Security::Tests::X509Ptr revoked;
    Security::Tests::X509CrlPtr crl;
    Security::Tests::PkeyPtr otherRootKey;
    Security::Tests::X509Ptr otherRoot;
    std::filesystem::path identities;
    std::filesystem::path trusts;
};

inline const IpAddress& Loopback()
{
    static const IpAddress loopback = IpAddress::Parse("127.0.0.1");
    return loopback;
}

// Names the calling thread (at most 15 characters).
inline void NameThread(const char* name)
{
    pthread_setname_np(pthread_self(), name);
}

// A TLS listener on 127.0.0.1, served by a thread of its own: each connection
// whose handshake is done gets the greeting "hello\n", and the first message
// it sends (within a few seconds) comes back; then the connection is shut
// down with a close notification. Accept results are recorded.
class TlsTestServer
{
public:
    TlsTestServer(const String& identityStore, const String& trustStore, TlsOptions options = TlsOptions::Default,
        bool blocking = true)
        : listener(SocketType::Tcp, SocketDomain::Ipv4,
              blocking ? SocketBlockingMode::Blocking : SocketBlockingMode::NonBlocking, options)
    {
        this->listener.AddVerifyHandler(TlsSocket2::VerifyHandler(&this->events, &TlsEventRecorder::OnVerify));
        this->listener.AddAlertSendHandler(TlsSocket2::AlertHandler(&this->events, &TlsEventRecorder::OnAlertSent));
        this->listener.AddAlertReceivedHandler(
            TlsSocket2::AlertHandler(&this->events, &TlsEventRecorder::OnAlertReceived));
        EXPECT_EQ(SocketError::None, this->listener.InitServer(identityStore, trustStore));
        this->listener.SetOptionReuseAddress(true);
        EXPECT_EQ(0, this->listener.Bind2(Loopback(), this->port));
        EXPECT_EQ(0, this->listener.Listen(16));
    }

    ~TlsTestServer()
    {
        this->Stop();
    }

    TlsSocket2& GetListener()
    {
        return this->listener;
    }

    int GetPort() const
    {
        return this->port;
    }

    TlsEventRecorder& GetEvents()
    {
        return this->events;
    }

    void Start()
    {
        this->worker = std::thread([this] { this->Run(); });
    }

    // Ends a blocking Accept by shutting the listening socket down.
    void Stop()
    {
        if (!this->worker.joinable())
        {
            return;
        }
        this->stopping = true;
        this->listener.GetImpl()->GetSocket()->Shutdown();
        this->worker.join();
    }

    std::vector<SocketError> GetAcceptErrors() const
    {
        const std::lock_guard<std::mutex> guard(this->mutex);
        return this->acceptErrors;
    }

    int GetServed() const
    {
        return this->served.load();
    }

    // Until count connections were served or the time is up.
    bool WaitForServed(int count, std::chrono::milliseconds limit = 30s) const
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (this->served.load() < count && std::chrono::steady_clock::now() < end)
        {
            std::this_thread::sleep_for(5ms);
        }
        return this->served.load() >= count;
    }

    // Until count Accept calls ended without a connection.
    bool WaitForFailures(std::size_t count, std::chrono::milliseconds limit = 30s) const
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (this->GetAcceptErrors().size() < count && std::chrono::steady_clock::now() < end)
        {
            std::this_thread::sleep_for(5ms);
        }
        return this->GetAcceptErrors().size() >= count;
    }

private:
    void Run()
    {
        NameThread("TlsTestServer");
        while (!this->stopping)
        {
            IpAddress peer;
            int peerPort = 0;
            SocketError error = SocketError::None;
            if (!this->listener.IsBlocking())
            {
                this->listener.Poll(PollMode::Accept, 50ms, error);
            }
            std::shared_ptr<TlsSocket2> connection = this->listener.Accept(peer, peerPort, error);
            if (!connection)
            {
                if (error != SocketError::WouldBlock && !this->stopping)
                {
                    const std::lock_guard<std::mutex> guard(this->mutex);
                    this->acceptErrors.push_back(error);
                }
                continue;
            }
            Serve(*connection);
            ++this->served;
        }
    }

    static void Serve(TlsSocket2& connection)
    {
        SocketError error = SocketError::None;
        connection.Send("hello\n", 6, error);
        timeval limit{5, 0};
        connection.SetSocketOption(SocketOptionName::ReceiveTimeout, &limit, sizeof limit);
        char buffer[256];
        const int received = connection.Receive(buffer, sizeof buffer, error);
        if (received > 0)
        {
            connection.Send(buffer, static_cast<unsigned>(received), error);
        }
        connection.Shutdown(ShutdownMode::ReadWrite);
    }

    TlsEventRecorder events;
    TlsSocket2 listener;
    int port = 0;
    std::thread worker;
    std::atomic<bool> stopping{false};
    std::atomic<int> served{0};
    mutable std::mutex mutex;
    std::vector<SocketError> acceptErrors;
};

// A plain TCP listener whose one connection starts its TLS server handshake
// only when asked to, so that a client's handshake waits meanwhile: the
// connection is wrapped in a TlsSocket2 with a context of its own, whose
// InitServer runs the handshake in a thread.
class LateTlsServer
{
public:
    LateTlsServer()
    {
        EXPECT_EQ(0, this->listener.Bind2(Loopback(), this->port));
        EXPECT_EQ(0, this->listener.Listen(1));
    }

    ~LateTlsServer()
    {
        if (this->worker.joinable())
        {
            this->worker.join();
        }
    }

    int GetPort() const
    {
        return this->port;
    }

    bool AcceptTcp()
    {
        IpAddress peer;
        int peerPort = 0;
        SocketError error = SocketError::None;
        this->accepted = this->listener.Accept(peer, peerPort, error);
        return this->accepted != nullptr;
    }

    void StartTls(const String& identityStore)
    {
        this->worker = std::thread([this, identityStore] {
            NameThread("LateTlsServer");
            TlsSocket2 connection(this->accepted, nullptr, false);
            this->handshake = connection.InitServer(identityStore, "");
            SocketError error = SocketError::None;
            connection.Send("hello\n", 6, error);
            connection.Shutdown(ShutdownMode::ReadWrite);
        });
    }

    std::atomic<SocketError> handshake{SocketError::Any};

private:
    Socket listener{SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::Blocking};
    int port = 0;
    std::shared_ptr<Socket> accepted;
    std::thread worker;
};

// Reads until the text has arrived, the connection ends or the time is up.
inline std::string ReceiveUntil(TlsSocket2& socket, const std::string& expected, std::chrono::milliseconds limit = 10s)
{
    std::string text;
    const auto end = std::chrono::steady_clock::now() + limit;
    char buffer[256];
    while (text.find(expected) == std::string::npos && std::chrono::steady_clock::now() < end)
    {
        SocketError error = SocketError::None;
        if (socket.Poll(PollMode::Read, 100ms, error) != 1)
        {
            continue;
        }
        const int received = socket.Receive(buffer, sizeof buffer, error);
        if (received <= 0)
        {
            if (error == SocketError::WouldBlock)
            {
                continue;
            }
            break;
        }
        text.append(buffer, static_cast<std::size_t>(received));
    }
    return text;
}

// A client TlsSocket2 that connects to 127.0.0.1 with the given stores and
// host name (empty: the address itself must be in the server's certificate);
// the connect result goes to result.
inline std::unique_ptr<TlsSocket2> ConnectClient(int port, const String& trustStore, const String& identityStore,
    const String& hostName, SocketError& result, TlsEventRecorder* events = nullptr,
    TlsOptions options = TlsOptions::Default)
{
    auto client =
        std::make_unique<TlsSocket2>(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::Blocking, options);
    if (events != nullptr)
    {
        events->AttachTo(*client);
    }
    client->InitClient(trustStore, identityStore, hostName);
    result = client->Connect(Loopback(), port);
    return client;
}

} // namespace Kiv::System::Commons::Net::Tests
