#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/Net/Socket.hpp"
#include "Kiv/System/Commons/Net/TlsContext.hpp"
#include "Kiv/System/Commons/Net/TlsSocket.hpp"
#include "Kiv/System/Commons/NotSupportedException.hpp"
#include "Kiv/System/Commons/Security/Certificate.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Commons/Tests/TlsTestEnvironment.hpp"

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::System::Commons::Net::Tests
{

namespace
{

using Commons::Tests::MessageOf;

class TlsSocketTest : public TlsTest
{
protected:
    // A blocking TlsSocket listener that accepts one connection in a thread,
    // echoes what arrives until the peer closes, and keeps what it saw.
    struct EchoServer
    {
        explicit EchoServer(const String& identity, const String& trust, TlsOptions options = TlsOptions::Default)
            : listener(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::Blocking, options)
        {
            EXPECT_EQ(SocketError::None, this->listener.InitServer(identity, trust));
            EXPECT_EQ(0, this->listener.GetSocket()->Bind2(Loopback(), this->port));
            EXPECT_EQ(0, this->listener.GetSocket()->Listen(4));
            this->worker = std::thread([this] {
                NameThread("TlsEchoServer");
                IpAddress peer;
                int peerPort = 0;
                SocketError error = SocketError::None;
                std::shared_ptr<TlsSocket> connection = this->listener.Accept(peer, peerPort, error);
                this->acceptError = error;
                if (!connection)
                {
                    return;
                }
                char buffer[256];
                for (;;)
                {
                    const int received = connection->Receive(buffer, sizeof buffer, error);
                    if (received <= 0)
                    {
                        this->endResult = received;
                        this->endError = error;
                        this->endFlagsCleared = !connection->IsTlsConnected() && !connection->IsTcpConnected();
                        return;
                    }
                    connection->Send(buffer, static_cast<unsigned>(received), error);
                }
            });
        }

        ~EchoServer()
        {
            this->Join();
        }

        void Join()
        {
            if (this->worker.joinable())
            {
                this->worker.join();
            }
        }

        TlsSocket listener;
        int port = 0;
        std::thread worker;
        std::atomic<SocketError> acceptError{SocketError::Any};
        int endResult = 1;
        SocketError endError = SocketError::None;
        bool endFlagsCleared = false;
    };

    // Reads until count bytes arrived or the connection ends.
    static std::string ReceiveBytes(TlsSocket& client, std::size_t count)
    {
        SocketError error = SocketError::None;
        std::string answer;
        char buffer[256];
        while (answer.size() < count)
        {
            const int received = client.Receive(buffer, sizeof buffer, error);
            if (received <= 0)
            {
                break;
            }
            answer.append(buffer, static_cast<std::size_t>(received));
        }
        return answer;
    }

    static std::string Exchange(TlsSocket& client, const std::string& message)
    {
        SocketError error = SocketError::None;
        EXPECT_EQ(static_cast<int>(message.size()),
            client.Send(message.data(), static_cast<unsigned>(message.size()), error));
        std::string answer;
        char buffer[256];
        while (answer.size() < message.size())
        {
            const int received = client.Receive(buffer, sizeof buffer, error);
            if (received <= 0)
            {
                break;
            }
            answer.append(buffer, static_cast<std::size_t>(received));
        }
        return answer;
    }
};

TEST_F(TlsSocketTest, ClientAndServerHandshakeAndCarryDataUntilTheClientCloses)
{
    EchoServer server("server", "");
    TlsSocket client(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::Blocking);
    EXPECT_EQ(SocketError::None, client.InitClient("roots", "", ""));
    ASSERT_EQ(SocketError::None, client.Connect(Loopback(), server.port));
    EXPECT_TRUE(client.IsTlsConnected());
    EXPECT_EQ("ping", Exchange(client, "ping"));

    Security::Certificate peer;
    EXPECT_EQ(SocketError::None, client.GetPeerCertificate(peer));
    EXPECT_NE(std::string::npos, std::string(peer.GetSubject().c_str()).find("127.0.0.1"));

    EXPECT_EQ(SocketError::None, client.Shutdown(ShutdownMode::ReadWrite));
    EXPECT_FALSE(client.IsTlsConnected());
    server.Join();
    EXPECT_EQ(SocketError::None, server.acceptError.load());
    EXPECT_EQ(0, server.endResult);
    EXPECT_EQ(SocketError::NotConnected, server.endError);
    EXPECT_TRUE(server.endFlagsCleared);
}

TEST_F(TlsSocketTest, InitClientAfterConnectRunsTheHandshake)
{
    EchoServer server("server", "");
    TlsSocket client(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::Blocking);
    ASSERT_EQ(SocketError::None, client.Connect(Loopback(), server.port));
    EXPECT_FALSE(client.IsTlsConnected());
    EXPECT_EQ(SocketError::None, client.InitClient("roots", "", "127.0.0.1"));
    EXPECT_TRUE(client.IsTlsConnected());
    EXPECT_EQ("pong", Exchange(client, "pong"));
    client.Shutdown(ShutdownMode::ReadWrite);
}

// Pins the fault that Send and Receive passed plain text over the TCP
// connection before the TLS handshake was done.
TEST_F(TlsSocketTest, NoPlainTextBeforeTheHandshake)
{
    Socket listener(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::Blocking);
    int port = 0;
    ASSERT_EQ(0, listener.Bind2(Loopback(), port));
    ASSERT_EQ(0, listener.Listen(1));

    TlsSocket client(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::Blocking);
    ASSERT_EQ(SocketError::None, client.TcpConnect(Loopback(), port));
    SocketError error = SocketError::None;
    EXPECT_EQ(-1, client.Send("secret", 6, error));
    EXPECT_EQ(SocketError::NotConnected, error);
    char buffer[16];
    EXPECT_EQ(-1, client.Receive(buffer, sizeof buffer, error));
    EXPECT_EQ(SocketError::NotConnected, error);

    // A listener without InitServer hands out connections without handshake;
    // they do not talk in plain text either.
    TlsSocket tlsListener(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::Blocking);
    int tlsPort = 0;
    ASSERT_EQ(0, tlsListener.GetSocket()->Bind2(Loopback(), tlsPort));
    ASSERT_EQ(0, tlsListener.GetSocket()->Listen(1));
    Socket plain(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::Blocking);
    ASSERT_EQ(0, plain.Connect(Loopback(), tlsPort));
    IpAddress peer;
    int peerPort = 0;
    std::shared_ptr<TlsSocket> accepted = tlsListener.Accept(peer, peerPort, error);
    ASSERT_TRUE(accepted);
    EXPECT_TRUE(accepted->IsTcpConnected());
    EXPECT_EQ(-1, accepted->Send("secret", 6, error));
    EXPECT_EQ(SocketError::NotConnected, error);

    IpAddress clientAddress;
    int clientPort = 0;
    std::shared_ptr<Socket> serverSide = listener.Accept(clientAddress, clientPort, error);
    ASSERT_TRUE(serverSide);
    EXPECT_EQ(0, serverSide->Poll(PollMode::Read, std::chrono::milliseconds(100), error)) << "no byte arrived";
    EXPECT_EQ(0, plain.Poll(PollMode::Read, std::chrono::milliseconds(100), error)) << "no byte arrived";
}

TEST_F(TlsSocketTest, SendWithoutConnectionAndMisuseAreReported)
{
    TlsSocket socket(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::Blocking);
    SocketError error = SocketError::None;
    EXPECT_EQ(-1, socket.Send("x", 1, error));
    EXPECT_EQ(SocketError::NotConnected, error);
    EXPECT_EQ(SocketError::OperationNotSupported, socket.RenegotiateSession());
    EXPECT_EQ(SocketError::OperationNotSupported, socket.UpdateSessionKeys(true));
    Security::Certificate peer;
    EXPECT_EQ(SocketError::OperationNotSupported, socket.GetPeerCertificate(peer));
    EXPECT_EQ("Operation 'TlsSocket::Poll' with mode '0' not implemented",
        MessageOf([&] { socket.Poll(PollMode::None, std::chrono::milliseconds(0), error); }));
    EXPECT_EQ("Operation 'TlsSocket::Select' with mode '2' not implemented",
        MessageOf([&] { socket.Select(SelectMode::Error, std::chrono::microseconds(0), error); }));
    EXPECT_EQ("TlsSocket supports only socket type 'Tcp'", MessageOf<NotSupportedException>([] {
        TlsSocket udp(SocketType::Udp, SocketDomain::Ipv4, SocketBlockingMode::Blocking);
    }));
    EXPECT_EQ("Parameter 'connectedSocket' is null.", MessageOf<ArgumentNullException>([] {
        TlsSocket none(nullptr, nullptr, false);
    }));
}

TEST_F(TlsSocketTest, NonBlockingClientWaitsForTheDirectionOpenSslAsksFor)
{
    LateTlsServer server;
    TlsSocket client(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::NonBlocking);
    client.InitClient("roots", "", "");
    SocketError result = client.Connect(Loopback(), server.GetPort());
    ASSERT_TRUE(server.AcceptTcp());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    SocketError error = SocketError::None;
    while (result != SocketError::WouldBlock && std::chrono::steady_clock::now() < end)
    {
        ASSERT_TRUE(result == SocketError::InProgress || result == SocketError::AlreadyInProgress) << result;
        client.PollConnect(std::chrono::milliseconds(100), error);
        result = client.Connect(Loopback(), server.GetPort());
    }
    // The client hello is out; OpenSSL waits to read the server's answer.
    ASSERT_EQ(SocketError::WouldBlock, result);
    EXPECT_TRUE(client.IsHandshakePending());
    EXPECT_FALSE(client.IsTlsConnected());
    EXPECT_EQ(0, client.PollConnect(std::chrono::milliseconds(50), error)) << "nothing to read yet";

    server.StartTls("server");
    while (result == SocketError::WouldBlock && std::chrono::steady_clock::now() < end)
    {
        client.PollConnect(std::chrono::milliseconds(100), error);
        result = client.Connect(Loopback(), server.GetPort());
    }
    ASSERT_EQ(SocketError::None, result);
    EXPECT_FALSE(client.IsHandshakePending());
    EXPECT_TRUE(client.IsTlsConnected());
    EXPECT_THROW(client.PollWrite(std::chrono::milliseconds(0), error), NotSupportedException);
}

TEST_F(TlsSocketTest, VersionsMustMeet)
{
    struct Case
    {
        TlsOptions server;
        TlsOptions client;
        int version; // 0: no connection
    };
    const Case cases[] = {
        {TlsOptions::Default, TlsOptions::Default, TLS1_3_VERSION},
        {TlsOptions::EnableTlsv12, TlsOptions::Default, TLS1_2_VERSION},
        {TlsOptions::Default | TlsOptions::CheckLeafCrl, TlsOptions::Default | TlsOptions::CheckLeafCrl,
            TLS1_3_VERSION},
        {TlsOptions::EnableTlsv12, TlsOptions::EnableTlsv13, 0},
        {TlsOptions::EnableTlsv13, TlsOptions::EnableTlsv12, 0},
    };
    for (const Case& entry : cases)
    {
        TlsTestServer server("server", "", entry.server);
        server.Start();
        SocketError result = SocketError::None;
        std::unique_ptr<TlsSocket2> client =
            ConnectClient(server.GetPort(), "roots", "", "", result, nullptr, entry.client);
        const std::string label = std::to_string(static_cast<unsigned>(entry.server)) + "/" +
                                  std::to_string(static_cast<unsigned>(entry.client));
        if (entry.version == 0)
        {
            EXPECT_NE(SocketError::None, result) << label;
            continue;
        }
        ASSERT_EQ(SocketError::None, result) << label;
        EXPECT_EQ(entry.version, SSL_version(client->GetImpl()->GetSsl())) << label;
        EXPECT_EQ("hello\n", ReceiveUntil(*client, "hello\n")) << label;
        if (entry.version == TLS1_3_VERSION)
        {
            EXPECT_EQ(SocketError::ProtoType, client->RenegotiateSession()) << label;
        }
        // TLS 1.2 renews keys by renegotiation, which these contexts refuse.
        const SocketError renewal = entry.version == TLS1_3_VERSION ? SocketError::None : SocketError::Any;
        EXPECT_EQ(renewal, client->UpdateSessionKeys(true)) << label;
        client->Shutdown(ShutdownMode::ReadWrite);
    }
}

// Pins the fault that the listener ran one handshake at a time on a blocking
// socket, so that a client that connected and said nothing stopped every
// other client from being served.
TEST_F(TlsSocketTest, SilentClientDoesNotStopOthersFromBeingServed)
{
    for (const bool blocking : {true, false})
    {
        TlsTestServer server("server", "", TlsOptions::Default, blocking);
        server.Start();
        Socket silent(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::Blocking);
        ASSERT_EQ(0, silent.Connect(Loopback(), server.GetPort()));
        for (int i = 0; i < 3; ++i)
        {
            SocketError result = SocketError::None;
            std::unique_ptr<TlsSocket2> client = ConnectClient(server.GetPort(), "roots", "", "", result);
            ASSERT_EQ(SocketError::None, result) << "blocking " << blocking;
            EXPECT_EQ("hello\n", ReceiveUntil(*client, "hello\n")) << "blocking " << blocking;
            SocketError error = SocketError::None;
            client->Send("ping", 4, error);
            EXPECT_EQ("ping", ReceiveUntil(*client, "ping")) << "blocking " << blocking;
        }
        EXPECT_TRUE(server.WaitForServed(3));
        EXPECT_TRUE(server.GetAcceptErrors().empty());
    }
}

// Pins the fault that a listener took every client into a handshake of its
// own, so that a flood of clients that never finish made it hold and step
// any number of handshakes: at the bound the others wait in the backlog.
TEST_F(TlsSocketTest, PendingHandshakesAreBounded)
{
    TlsSocket listener(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::NonBlocking);
    listener.InitServer("server", "");
    int port = 0;
    ASSERT_EQ(0, listener.GetSocket()->Bind2(Loopback(), port));
    ASSERT_EQ(0, listener.GetSocket()->Listen(64));
    std::vector<std::unique_ptr<Socket>> silent;
    for (std::size_t i = 0; i < TlsSocket::MaxPendingHandshakes + 8; ++i)
    {
        silent.push_back(std::make_unique<Socket>(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::Blocking));
        ASSERT_EQ(0, silent.back()->Connect(Loopback(), port));
    }
    IpAddress peer;
    int peerPort = 0;
    SocketError error = SocketError::None;
    for (std::size_t i = 0; i < 4 * silent.size(); ++i)
    {
        EXPECT_EQ(nullptr, listener.Accept(peer, peerPort, error));
    }
    EXPECT_EQ(TlsSocket::MaxPendingHandshakes, listener.GetPendingAcceptCount());
}

// Pins the fault that a handshake that never finished held its connection
// (and the listener) for ever: it is dropped after the handshake time-out.
TEST_F(TlsSocketTest, HandshakeThatDoesNotFinishInTimeIsDropped)
{
    TlsTestServer server("server", "");
    server.GetListener().SetHandshakeTimeout(std::chrono::milliseconds(300));
    server.Start();
    Socket silent(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::Blocking);
    ASSERT_EQ(0, silent.Connect(Loopback(), server.GetPort()));
    ASSERT_TRUE(server.WaitForFailures(1));
    EXPECT_EQ(SocketError::TimedOut, server.GetAcceptErrors().front());
    EXPECT_TRUE(this->Logged("did not finish in time"));
    SocketError error = SocketError::None;
    char buffer[8];
    EXPECT_EQ(1, silent.Poll(PollMode::Read, std::chrono::seconds(10), error));
    EXPECT_LE(silent.Receive(buffer, sizeof buffer, error), 0) << "the server closed the connection";
}

// Pins the fault that the trust store was reloaded into the shared context at
// each handshake start: a change of the store now counts from the next
// handshake, and each handshake verifies with a store of its own.
TEST_F(TlsSocketTest, TrustStoreChangeCountsFromTheNextHandshake)
{
    Security::Tests::WriteTrustStore(this->trusts / "clients", {}, {});
    TlsTestServer server("server", "clients");
    server.Start();

    // Under TLS 1.3 the client finishes before the server has judged its
    // certificate, so the server's results tell.
    const auto greeted = [&] {
        SocketError result = SocketError::None;
        std::unique_ptr<TlsSocket2> client = ConnectClient(server.GetPort(), "roots", "server", "", result);
        return result == SocketError::None && ReceiveUntil(*client, "hello\n") == "hello\n";
    };
    EXPECT_FALSE(greeted()) << "nothing is trusted yet";
    ASSERT_TRUE(server.WaitForFailures(1));

    const std::vector<std::uint8_t> root = Security::Tests::ToDer(this->pki->root.get());
    const std::filesystem::path rootFile =
        this->trusts / "clients" / "trusted" / (Security::Tests::Sha256Hex(root) + ".der");
    Security::Tests::WriteBytes(rootFile, root);
    EXPECT_TRUE(greeted()) << "the root is trusted now";
    EXPECT_TRUE(server.WaitForServed(1));

    std::filesystem::remove(rootFile);
    EXPECT_FALSE(greeted()) << "the root is gone again";
    ASSERT_TRUE(server.WaitForFailures(2));

    // A trust store that is gone fails the handshake; it does not leave the
    // last store it had in use.
    std::filesystem::remove_all(this->trusts / "clients");
    EXPECT_FALSE(greeted()) << "the store is gone";
    ASSERT_TRUE(server.WaitForFailures(3));
    EXPECT_TRUE(this->Logged("Trust Store 'clients' not found while initializing TLS socket"));
    EXPECT_EQ(1, server.GetServed());
}

// Several threads run handshakes at the same time over one client context;
// each builds its own verification store from the trust store (the thread
// sanitizer build shows that they share nothing unguarded).
TEST_F(TlsSocketTest, HandshakesOnSeveralThreadsShareOneContext)
{
    TlsTestServer server("server", "", TlsOptions::Default, false);
    server.Start();
    auto context = std::make_shared<TlsContext>();
    context->InitClient("roots", "", "");
    std::atomic<int> connected{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < 4; ++t)
    {
        clients.emplace_back([&] {
            NameThread("TlsTestClient");
            for (int i = 0; i < 3; ++i)
            {
                auto socket =
                    std::make_shared<Socket>(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::Blocking);
                if (socket->Connect(Loopback(), server.GetPort()) != 0)
                {
                    continue;
                }
                TlsSocket client(socket, context, true);
                if (client.InitClient("ignored", "", "") == SocketError::None && client.IsTlsConnected())
                {
                    ++connected;
                }
                client.Shutdown(ShutdownMode::ReadWrite);
            }
        });
    }
    for (std::thread& client : clients)
    {
        client.join();
    }
    EXPECT_EQ(12, connected.load());
}

// Pins the fault that OpenSSL wrote with write(), so that sending to a peer
// that had gone raised SIGPIPE and ended the whole process.
TEST_F(TlsSocketTest, SendingToAPeerThatHasGoneIsAnErrorNotASignal)
{
    TlsTestServer server("server", "");
    server.Start();
    SocketError result = SocketError::None;
    std::unique_ptr<TlsSocket2> client = ConnectClient(server.GetPort(), "roots", "", "", result);
    ASSERT_EQ(SocketError::None, result);
    EXPECT_EQ("hello\n", ReceiveUntil(*client, "hello\n"));
    SocketError error = SocketError::None;
    client->Send("ping", 4, error);
    EXPECT_EQ("ping", ReceiveUntil(*client, "ping"));
    ASSERT_TRUE(server.WaitForServed(1)) << "the server has closed the connection";

    const std::string chunk(1024, 'x');
    int sent = 1;
    for (int i = 0; i < 200 && sent > 0; ++i)
    {
        sent = client->Send(chunk.data(), static_cast<unsigned>(chunk.size()), error);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_LE(sent, 0);
    EXPECT_NE(SocketError::None, error);
}

} // namespace

} // namespace Kiv::System::Commons::Net::Tests
