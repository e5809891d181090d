#include "Kiv/System/Commons/Net/TlsSocket2.hpp"
#include "Kiv/System/Commons/Net/TlsSocket2Impl.hpp"
#include "Kiv/System/Commons/ObjectDisposedException.hpp"
#include "Kiv/System/Commons/Security/Certificate.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Commons/Tests/TlsTestEnvironment.hpp"

#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::System::Commons::Net::Tests
{

namespace
{

using Commons::Tests::MessageOf;

class TlsSocket2Test : public TlsTest
{
};

bool Contains(const std::vector<TlsVerificationError>& errors, TlsVerificationError error)
{
    return std::find(errors.begin(), errors.end(), error) != errors.end();
}

std::string Describe(const std::vector<TlsVerificationError>& errors)
{
    std::string text;
    for (TlsVerificationError error : errors)
    {
        text += Kiv::GetEnumDictionaryOf<TlsVerificationError>().GetText(error).c_str();
        text += " ";
    }
    return text;
}

// The server's certificate against the client's trust store and host name:
// what the client's verification handlers report.
TEST_F(TlsSocket2Test, ClientReportsWhyTheServerCertificateFails)
{
    struct Case
    {
        const char* name;
        const char* identity;
        const char* trust;
        const char* hostName;
        TlsOptions options;
        TlsVerificationError expected; // Ok: the handshake succeeds
    };
    const Case cases[] = {
        {"address checked", "server", "roots", "", TlsOptions::Default, TlsVerificationError::Ok},
        {"address named", "server", "roots", "127.0.0.1", TlsOptions::Default, TlsVerificationError::Ok},
        {"DNS name", "dns", "roots", "kiv.test", TlsOptions::Default, TlsVerificationError::Ok},
        {"wrong host name", "server", "roots", "wrong.example", TlsOptions::Default,
            TlsVerificationError::HostnameMismatch},
        {"wrong address", "server", "roots", "10.1.2.3", TlsOptions::Default, TlsVerificationError::IpAddressMismatch},
        // Pins the fault that the subject's common name stood in for a host name.
        {"common name is no host name", "cn-only", "roots", "kiv.test", TlsOptions::Default,
            TlsVerificationError::HostnameMismatch},
        // Pins the fault that a client without host name checked no name at all.
        {"address checked without host name", "cn-only", "roots", "", TlsOptions::Default,
            TlsVerificationError::IpAddressMismatch},
        {"expired", "expired", "roots", "", TlsOptions::Default, TlsVerificationError::CertHasExpired},
        {"revoked", "revoked", "roots", "", TlsOptions::Default | TlsOptions::CheckLeafCrl,
            TlsVerificationError::CertRevoked},
        {"revocation list of the root missing", "server", "roots", "", TlsOptions::Default | TlsOptions::CheckAllCrl,
            TlsVerificationError::UnableToGetCrl},
        {"self-signed", "self-signed", "roots", "", TlsOptions::Default,
            TlsVerificationError::DepthZeroSelfSignedCert},
        {"unknown root", "server", "other", "", TlsOptions::Default,
            TlsVerificationError::UnableToGetIssuerCertLocally},
        {"empty trust store", "server", "empty", "", TlsOptions::Default,
            TlsVerificationError::UnableToGetIssuerCertLocally},
        {"chain ends below the root", "server", "intermediate", "", TlsOptions::Default,
            TlsVerificationError::UnableToGetIssuerCert},
        {"partial chain trusted", "server", "intermediate", "", TlsOptions::Default | TlsOptions::TrustPartialChain,
            TlsVerificationError::Ok},
    };
    for (const Case& entry : cases)
    {
        TlsTestServer server(entry.identity, "");
        server.Start();
        TlsEventRecorder events;
        SocketError result = SocketError::None;
        std::unique_ptr<TlsSocket2> client =
            ConnectClient(server.GetPort(), entry.trust, "", entry.hostName, result, &events, entry.options);
        const std::vector<TlsVerificationError> rejections = events.GetRejections();
        if (entry.expected == TlsVerificationError::Ok)
        {
            EXPECT_EQ(SocketError::None, result) << entry.name;
            EXPECT_TRUE(rejections.empty()) << entry.name << ": " << Describe(rejections);
            EXPECT_EQ("hello\n", ReceiveUntil(*client, "hello\n")) << entry.name;
            continue;
        }
        EXPECT_EQ(SocketError::Any, result) << entry.name;
        EXPECT_FALSE(client->IsTlsConnected()) << entry.name;
        EXPECT_TRUE(Contains(rejections, entry.expected)) << entry.name << ": " << Describe(rejections);
        EXPECT_TRUE(this->Logged("Certificate verification failed with: ")) << entry.name;
        ASSERT_TRUE(server.WaitForFailures(1)) << entry.name;
    }
}

TEST_F(TlsSocket2Test, HandlerThatAcceptsOverridesTheVerdict)
{
    TlsTestServer server("self-signed", "");
    server.Start();
    TlsEventRecorder events;
    events.acceptOverride = true;
    SocketError result = SocketError::None;
    std::unique_ptr<TlsSocket2> client = ConnectClient(server.GetPort(), "roots", "", "", result, &events);
    ASSERT_EQ(SocketError::None, result);
    EXPECT_EQ("hello\n", ReceiveUntil(*client, "hello\n"));
    EXPECT_FALSE(this->Logged("Certificate verification failed with: "));
    const std::vector<TlsEventRecorder::Verification> verifications = events.GetVerifications();
    ASSERT_FALSE(verifications.empty());
    EXPECT_EQ(TlsVerificationError::DepthZeroSelfSignedCert, verifications.front().error);
    Security::Certificate peer;
    EXPECT_EQ(SocketError::Any, client->GetPeerCertificate(peer)) << "the certificate did not verify";
}

TEST_F(TlsSocket2Test, HandlerThatRejectsFailsAValidChain)
{
    TlsTestServer server("server", "");
    server.Start();
    TlsEventRecorder events;
    events.acceptOverride = false;
    SocketError result = SocketError::None;
    std::unique_ptr<TlsSocket2> client = ConnectClient(server.GetPort(), "roots", "", "", result, &events);
    EXPECT_EQ(SocketError::Any, result);
    EXPECT_TRUE(this->Logged("Certificate verification failed with: Ok for "));
    const std::vector<TlsEventRecorder::Verification> verifications = events.GetVerifications();
    ASSERT_FALSE(verifications.empty());
    EXPECT_NE(std::string::npos, verifications.front().subject.find("Kiv Test Root"));
}

TEST_F(TlsSocket2Test, HandlerThatChangesTheErrorStoresItForOpenSsl)
{
    TlsTestServer server("server", "");
    server.Start();
    TlsEventRecorder events;
    events.acceptOverride = true;
    events.errorOverride = TlsVerificationError::CertRevoked;
    SocketError result = SocketError::None;
    std::unique_ptr<TlsSocket2> client = ConnectClient(server.GetPort(), "roots", "", "", result, &events);
    ASSERT_EQ(SocketError::None, result);
    EXPECT_EQ(X509_V_ERR_CERT_REVOKED, SSL_get_verify_result(client->GetImpl()->GetSsl()));
}

// A handler that throws inside OpenSSL's callback rejects the certificate
// instead of letting the exception cross OpenSSL.
class ThrowingHandler
{
public:
    void OnVerify(bool&, TlsVerificationError&, int, const Security::Certificate*)
    {
        throw Kiv::Exception("handler failed");
    }
    void OnAlert(TlsAlertType, TlsAlertLevel)
    {
        throw Kiv::Exception("alert handler failed");
    }
};

TEST_F(TlsSocket2Test, HandlerThatThrowsRejects)
{
    TlsTestServer server("server", "");
    server.Start();
    ThrowingHandler handler;
    TlsSocket2 client(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::Blocking);
    client.AddVerifyHandler(TlsSocket2::VerifyHandler(&handler, &ThrowingHandler::OnVerify));
    client.AddAlertSendHandler(TlsSocket2::AlertHandler(&handler, &ThrowingHandler::OnAlert));
    client.InitClient("roots", "", "");
    EXPECT_EQ(SocketError::Any, client.Connect(Loopback(), server.GetPort()));
    EXPECT_TRUE(this->Logged("TLS verification handler failed: handler failed"));
    EXPECT_TRUE(this->Logged("TLS alert handler failed: alert handler failed"));
}

TEST_F(TlsSocket2Test, FatalAlertReachesBothSidesHandlers)
{
    // TLS 1.2: the server's refusal of a client without certificate is a
    // handshake failure that the client still reads during its handshake.
    TlsTestServer server("server", "roots", TlsOptions::EnableTlsv12);
    server.Start();
    TlsEventRecorder events;
    SocketError result = SocketError::None;
    std::unique_ptr<TlsSocket2> client = ConnectClient(server.GetPort(), "roots", "", "", result, &events);
    EXPECT_NE(SocketError::None, result);
    ASSERT_TRUE(server.WaitForFailures(1));

    const std::vector<TlsEventRecorder::Alert> received = events.GetReceived();
    ASSERT_EQ(1u, received.size());
    EXPECT_EQ(TlsAlertType::HandshakeFailure, received[0].type);
    EXPECT_EQ(TlsAlertLevel::Fatal, received[0].level);
    EXPECT_TRUE(this->Logged("TLS alert received: HandshakeFailure"));
    const std::vector<TlsEventRecorder::Alert> sent = server.GetEvents().GetSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(TlsAlertType::HandshakeFailure, sent[0].type);
    EXPECT_TRUE(this->Logged("TLS alert send: HandshakeFailure"));
}

TEST_F(TlsSocket2Test, CloseNotificationReachesTheSendHandlers)
{
    TlsTestServer server("server", "");
    server.Start();
    TlsEventRecorder events;
    SocketError result = SocketError::None;
    std::unique_ptr<TlsSocket2> client = ConnectClient(server.GetPort(), "roots", "", "", result, &events);
    ASSERT_EQ(SocketError::None, result);
    EXPECT_EQ("hello\n", ReceiveUntil(*client, "hello\n"));
    client->Shutdown(ShutdownMode::ReadWrite);
    const std::vector<TlsEventRecorder::Alert> sent = events.GetSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(TlsAlertType::CloseNotify, sent[0].type);
    EXPECT_EQ(TlsAlertLevel::Warning, sent[0].level);
}

TEST_F(TlsSocket2Test, ListenerHandlersHearTheHandshakesOfAcceptedConnections)
{
    TlsTestServer server("server", "roots");
    server.Start();
    SocketError result = SocketError::None;
    std::unique_ptr<TlsSocket2> client = ConnectClient(server.GetPort(), "roots", "server", "", result);
    ASSERT_EQ(SocketError::None, result);
    EXPECT_EQ("hello\n", ReceiveUntil(*client, "hello\n"));
    const std::vector<TlsEventRecorder::Verification> verifications = server.GetEvents().GetVerifications();
    ASSERT_FALSE(verifications.empty());
    const auto leaf = std::find_if(verifications.begin(), verifications.end(),
        [](const TlsEventRecorder::Verification& verification) { return verification.depth == 0; });
    ASSERT_NE(verifications.end(), leaf);
    EXPECT_TRUE(leaf->accepted);
    EXPECT_NE(std::string::npos, leaf->subject.find("127.0.0.1"));
}

TEST_F(TlsSocket2Test, NotConnectedWhileANonBlockingHandshakeIsUnderWay)
{
    LateTlsServer server;
    TlsSocket2 client(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::NonBlocking);
    client.InitClient("roots", "", "");
    SocketError result = client.Connect(Loopback(), server.GetPort());
    ASSERT_TRUE(server.AcceptTcp());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    SocketError error = SocketError::None;
    while (result != SocketError::WouldBlock && std::chrono::steady_clock::now() < end)
    {
        client.Poll(PollMode::Connect, std::chrono::milliseconds(100), error);
        result = client.Connect(Loopback(), server.GetPort());
    }
    ASSERT_EQ(SocketError::WouldBlock, result);
    EXPECT_FALSE(client.IsConnected()) << "TCP is connected, TLS is not";
    EXPECT_FALSE(client.IsTlsConnected());

    server.StartTls("server");
    while (result == SocketError::WouldBlock && std::chrono::steady_clock::now() < end)
    {
        client.Poll(PollMode::Connect, std::chrono::milliseconds(100), error);
        result = client.Connect(Loopback(), server.GetPort());
    }
    ASSERT_EQ(SocketError::None, result);
    EXPECT_TRUE(client.IsConnected());
    EXPECT_TRUE(client.IsTlsConnected());
}

TEST_F(TlsSocket2Test, KeyRenewalAndRenegotiationMoveTheirTimes)
{
    const TlsOptions options = TlsOptions::EnableTlsv12 | TlsOptions::SupportSessionRenegotiation;
    for (const bool renegotiate : {false, true})
    {
        TlsTestServer server("server", "", options);
        server.Start();
        SocketError result = SocketError::None;
        std::unique_ptr<TlsSocket2> client = ConnectClient(server.GetPort(), "roots", "", "", result, nullptr, options);
        ASSERT_EQ(SocketError::None, result);
        EXPECT_EQ("hello\n", ReceiveUntil(*client, "hello\n"));
        const TlsSocket2::TimePoint first = client->GetLastRenegotionTime();
        EXPECT_NE(TlsSocket2::TimePoint{}, first);
        EXPECT_EQ(first, client->GetLastKeyUpdateTime());

        EXPECT_EQ(SocketError::None, renegotiate ? client->RenegotiateSession() : client->UpdateSessionKeys(true));
        SocketError error = SocketError::None;
        EXPECT_EQ(4, client->Send("ping", 4, error));
        EXPECT_EQ("ping", ReceiveUntil(*client, "ping"));
        if (renegotiate)
        {
            EXPECT_GT(client->GetLastRenegotionTime(), client->GetLastKeyUpdateTime());
        }
        else
        {
            EXPECT_GT(client->GetLastKeyUpdateTime(), client->GetLastRenegotionTime());
        }
    }
}

TEST_F(TlsSocket2Test, OptionsGoToTheSocketUnderneath)
{
    TlsSocket2 socket(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::Blocking);
    EXPECT_EQ(0, socket.SetOptionKeepAliveProbeCount(7));
    EXPECT_EQ(0, socket.SetOptionKeepAliveProbeInterval(11));
    int count = 0;
    int interval = 0;
    EXPECT_EQ(0, socket.GetOptionKeepAliveProbeCount(count));
    EXPECT_EQ(0, socket.GetOptionKeepAliveProbeInterval(interval));
    EXPECT_EQ(7, count);
    EXPECT_EQ(11, interval);
    EXPECT_EQ(SocketType::Tcp, socket.GetSocketType());
    EXPECT_TRUE(socket.IsBlocking());
    EXPECT_EQ(0, socket.SetOptionBlocking(false));
    EXPECT_FALSE(socket.IsBlocking());
}

TEST_F(TlsSocket2Test, HandlersMustBeMembersAndMovedFromSocketsRefuseWork)
{
    TlsSocket2 socket(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::Blocking);
    EXPECT_EQ("Lambda delegates are not supported by events.", MessageOf([&] {
        socket.AddAlertSendHandler(TlsSocket2::AlertHandler([](TlsAlertType, TlsAlertLevel) {}));
    }));
    EXPECT_EQ("As argument passed delegate is not valid.",
        MessageOf([&] { socket.AddVerifyHandler(TlsSocket2::VerifyHandler()); }));

    TlsSocket2 moved(std::move(socket));
    EXPECT_NE(nullptr, moved.GetImpl());
    EXPECT_EQ(nullptr, socket.GetImpl());
    EXPECT_EQ("TlsSocket2 was moved from", MessageOf<ObjectDisposedException>([&] { socket.IsConnected(); }));
    EXPECT_EQ("Operation 'TlsSocket2::Impl::Poll' with mode '0' not implemented", MessageOf([&] {
        SocketError error = SocketError::None;
        moved.Poll(PollMode::None, std::chrono::milliseconds(0), error);
    }));
}

} // namespace

} // namespace Kiv::System::Commons::Net::Tests
