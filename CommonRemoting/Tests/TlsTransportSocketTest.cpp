#include "CommonRemoting/Internal/ClientConnector.hpp"
#include "CommonRemoting/KivTcpSocket.hpp"
#include "CommonRemoting/KivTlsSocket.hpp"
#include "CommonRemoting/RemotingClient.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingPlatformFactory.hpp"
#include "CommonRemoting/RemotingSettings.hpp"
#include "CommonRemoting/SocketStream.hpp"
#include "CommonRemoting/StreamSettings.hpp"
#include "CommonRemoting/TcpSettings.hpp"
#include "CommonRemoting/Tests/RemotingClientTestSupport.hpp"
#include "CommonRemoting/Tests/SocketTestSupport.hpp"
#include "Kiv/System/Commons/Tests/TlsTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace CommonRemoting;
using namespace std::chrono_literals;

namespace
{
using Bytes = std::vector<std::uint8_t>;
using Connection = Tests::ConnectedSockets;

// Encrypted settings for 127.0.0.1; with an identity store those of a server.
TcpSettings TlsSettings(const std::string& identityStore)
{
    TcpSettings settings(0, IpAddress::Parse("127.0.0.1"), 5, true, true, 0);
    settings.identityStore = identityStore;
    return settings;
}

// A TLS listener on a free loopback port that presents the identity store.
std::shared_ptr<RemotingSocketBase> TlsListener(const std::string& identityStore, Url& url)
{
    url = Url("127.0.0.1", Tests::FreeLoopbackPort(), "tls");
    auto listener = std::make_shared<KivTlsSocket>(true, TlsSettings(identityStore));
    int error = -7;
    EXPECT_TRUE(listener->Bind(url, error));
    EXPECT_TRUE(listener->Listen(5, error));
    return listener;
}

// Connect and Accept both run the handshake, so the listener accepts on a
// thread of its own. The client trusts what RemotingSettings names. Without a
// time-out the client connects blocking with its own Connect; with one it is
// made non-blocking and connected step by step within it, as a remoting
// client connects (0: without limit).
Connection ConnectTls(std::optional<std::int32_t> connectTimeout = std::nullopt)
{
    Connection c;
    Url url("none");
    c.listener = TlsListener("server", url);
    std::thread acceptor([&c] {
        ::pthread_setname_np(::pthread_self(), "TlsAcceptor");
        int error = -7;
        c.server = c.listener->Accept(c.peer, error);
        EXPECT_NE(c.server, nullptr) << "accept error " << error;
    });
    c.client = std::make_shared<KivTlsSocket>(!connectTimeout, TlsSettings(""));
    const Url target("localhost", url.GetPort(), "tls");
    if (connectTimeout)
    {
        EXPECT_TRUE(Internal::ClientConnector::ConnectSocket(*c.client, target, *connectTimeout));
    }
    else
    {
        int error = -7;
        EXPECT_TRUE(c.client->Connect(target, error));
        EXPECT_EQ(error, RemotingSocketBase::NoError);
    }
    EXPECT_EQ(c.client->GetLastError(), RemotingSocketBase::NoError);
    acceptor.join();
    return c;
}

// Until n bytes have arrived or the stream fails; the count that arrived.
std::size_t ReadAll(SocketStream& stream, std::uint8_t* bytes, std::size_t n)
{
    std::size_t got = 0;
    while (got < n)
    {
        const std::int32_t result =
            stream.ReadData(bytes, static_cast<std::int32_t>(got), static_cast<std::int32_t>(n - got), true);
        if (result <= 0)
        {
            break;
        }
        got += static_cast<std::size_t>(result);
    }
    return got;
}

bool WriteAll(SocketStream& stream, const Bytes& bytes)
{
    const auto n = static_cast<std::int32_t>(bytes.size());
    return stream.WriteBufferedData(bytes.data(), 0, n, true) == n && stream.Flush(false);
}

StreamSettings GenerousStreamSettings()
{
    StreamSettings settings;
    settings.sendTimeout = 20000;
    settings.receiveTimeout = 20000;
    return settings;
}
} // namespace

// Identity and trust stores made at run time (see TlsTest); the process's
// client settings trust the test root, as a host would set them up.
class TlsTransportSocketTest : public Kiv::System::Commons::Net::Tests::TlsTest
{
protected:
    void SetUp() override
    {
        TlsTest::SetUp();
        this->savedTrustStore = RemotingSettings::clientSettings.trustStore;
        RemotingSettings::clientSettings.trustStore = "roots";
    }

    void TearDown() override
    {
        RemotingSettings::clientSettings.trustStore = this->savedTrustStore;
        TlsTest::TearDown();
    }

    static void ExpectExchangeBothWays(Connection c);

    std::string savedTrustStore;
};

TEST_F(TlsTransportSocketTest, NativeCodesMapAsForTcp)
{
    KivTlsSocket tls(true, TlsSettings(""));
    // native code, remoting socket error
    const int cases[][2] = {{0, 0},   {10035, 4}, {10053, 1},  {10054, 1},  {10058, 2}, {10060, 3},
                            {10061, -1}, {10093, 5}, {10022, -1}, {10057, -1}, {-1, -1}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(tls.MapErrorCode(c[0]), c[1]) << c[0];
    }
    KivTcpSocket tcp(true, TcpSettings(0, IpAddress::Parse("127.0.0.1"), 5, true, false, 0));
    for (int native = -1; native < 11100; ++native)
    {
        ASSERT_EQ(tls.MapErrorCode(native), tcp.MapErrorCode(native)) << native;
    }
}

TEST_F(TlsTransportSocketTest, FactoryMakesTlsSocketsForEncryptedSettings)
{
    std::shared_ptr<RemotingSocketBase> client = RemotingPlatformFactory::CreateSocket(true, TlsSettings(""));
    EXPECT_NE(dynamic_cast<KivTlsSocket*>(client.get()), nullptr);
    std::shared_ptr<RemotingSocketBase> server = RemotingPlatformFactory::CreateSocket(true, TlsSettings("server"));
    EXPECT_NE(dynamic_cast<KivTlsSocket*>(server.get()), nullptr);
    TcpSettings plain = TlsSettings("server");
    plain.encrypted = false;
    std::shared_ptr<RemotingSocketBase> tcp = RemotingPlatformFactory::CreateSocket(true, plain);
    EXPECT_NE(dynamic_cast<KivTcpSocket*>(tcp.get()), nullptr);

    // An identity that cannot serve gives no socket, as any socket that cannot be made.
    EXPECT_EQ(RemotingPlatformFactory::CreateSocket(true, TlsSettings("no-such-identity")), nullptr);
    EXPECT_EQ(RemotingPlatformFactory::CreateSocket(true, TlsSettings("weak")), nullptr);
    EXPECT_THROW(KivTlsSocket(true, TlsSettings("no-such-identity")), Kiv::Exception);

    // Nor does a process without the store providers: no server socket, and a
    // client that cannot connect instead of an exception.
    Kiv::System::Commons::Security::IdentityStoreProvider::DisposeInstance();
    Kiv::System::Commons::Security::TrustStoreProvider::DisposeInstance();
    EXPECT_EQ(RemotingPlatformFactory::CreateSocket(true, TlsSettings("server")), nullptr);
    int error = 0;
    EXPECT_FALSE(client->Connect(Url("127.0.0.1", Tests::FreeLoopbackPort(), "tls"), error));
    EXPECT_EQ(error, RemotingSocketBase::OtherError);
}

// Bulk data both ways through the socket streams, larger than the stream
// buffers and than one TLS record; the peer is named with the tls scheme. A
// client connected within a time-out (or step by step without one) serves as
// one connected blocking.
TEST_F(TlsTransportSocketTest, ExchangesDataBothWays)
{
    const std::optional<std::int32_t> connectTimeouts[] = {std::nullopt, 20000, 0};
    for (const std::optional<std::int32_t>& connectTimeout : connectTimeouts)
    {
        SCOPED_TRACE(connectTimeout ? "connect time-out " + std::to_string(*connectTimeout) : "blocking connect");
        ExpectExchangeBothWays(ConnectTls(connectTimeout));
    }
}

void TlsTransportSocketTest::ExpectExchangeBothWays(Connection c)
{
    ASSERT_NE(c.server, nullptr);
    EXPECT_EQ(c.peer.GetScheme(), "tls");
    EXPECT_EQ(c.peer.GetHost(), "127.0.0.1");
    EXPECT_GT(c.peer.GetPort(), 0);
    EXPECT_TRUE(c.client->IsConnected());
    EXPECT_TRUE(c.server->IsConnected());
    EXPECT_EQ(c.server->GetLastError(), RemotingSocketBase::NoError);

    Bytes request(200000);
    for (std::size_t i = 0; i < request.size(); ++i)
    {
        request[i] = static_cast<std::uint8_t>(i * 31 + 7);
    }
    const StreamSettings settings = GenerousStreamSettings();
    // The server takes the whole request, then answers with it reversed.
    std::thread server([&] {
        ::pthread_setname_np(::pthread_self(), "TlsEchoServer");
        SocketStream stream(c.server, settings);
        Bytes received(request.size());
        EXPECT_EQ(ReadAll(stream, received.data(), received.size()), received.size());
        const Bytes answer(received.rbegin(), received.rend());
        EXPECT_TRUE(WriteAll(stream, answer));
    });
    SocketStream stream(c.client, settings);
    EXPECT_TRUE(WriteAll(stream, request));
    Bytes answer(request.size());
    EXPECT_EQ(ReadAll(stream, answer.data(), answer.size()), answer.size()) << "state " << stream.GetState();
    server.join();
    EXPECT_EQ(answer, Bytes(request.rbegin(), request.rend()));
}

// A client connects only to a server that its trust store vouches for and
// whose certificate names the address dialled; otherwise Connect fails with
// -1, and without a usable trust store it does not even open a connection.
TEST_F(TlsTransportSocketTest, ClientVerifiesItsServer)
{
    struct Case
    {
        const char* identity;
        const char* trustStore;
        const char* host;
        bool connects;
        bool reachesServer;
    };
    const Case cases[] = {
        {"server", "roots", "127.0.0.1", true, true},
        {"server", "other", "127.0.0.1", false, true},   // an unrelated root
        {"server", "empty", "127.0.0.1", false, true},   // nothing trusted
        {"cn-only", "roots", "127.0.0.1", false, true},  // the certificate does not name the address
        {"expired", "roots", "localhost", false, true},
        {"server", "no-such-store", "127.0.0.1", false, false},
        {"server", "", "127.0.0.1", false, false},       // no store named: fails closed
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::string(test.identity) + " / " + test.trustStore);
        RemotingSettings::clientSettings.trustStore = test.trustStore;
        Url url("none");
        std::shared_ptr<RemotingSocketBase> listener = TlsListener(test.identity, url);
        std::atomic<bool> stop{false};
        std::shared_ptr<RemotingSocketBase> accepted;
        std::thread acceptor([&] {
            ::pthread_setname_np(::pthread_self(), "TlsAcceptor");
            Url peer("none");
            int error = 0;
            if (listener->WaitUntilReady(false, 30000) && !stop)
            {
                accepted = listener->Accept(peer, error);
            }
        });
        KivTlsSocket client(true, TlsSettings(""));
        int error = 42;
        const bool connected = client.Connect(Url(test.host, url.GetPort(), "tls"), error);
        if (!test.reachesServer)
        {
            // Nobody came: release the waiting acceptor.
            stop = true;
            listener->ShutdownListening();
        }
        acceptor.join();
        EXPECT_EQ(connected, test.connects);
        EXPECT_EQ(client.IsConnected(), test.connects);
        EXPECT_EQ(error, test.connects ? RemotingSocketBase::NoError : RemotingSocketBase::OtherError);
        EXPECT_EQ(accepted != nullptr, test.connects);
    }
}

// Pins the fault that a socket made with an identity store connected with its
// server context, which does not check the peer: it serves and never connects.
TEST_F(TlsTransportSocketTest, SocketThatServesDoesNotConnect)
{
    Url url("none");
    std::shared_ptr<RemotingSocketBase> listener = TlsListener("server", url);
    std::atomic<bool> stop{false};
    std::shared_ptr<RemotingSocketBase> accepted;
    std::thread acceptor([&] {
        ::pthread_setname_np(::pthread_self(), "TlsAcceptor");
        Url peer("none");
        int error = 0;
        if (listener->WaitUntilReady(false, 30000) && !stop)
        {
            accepted = listener->Accept(peer, error);
        }
    });
    KivTlsSocket serving(true, TlsSettings("server"));
    int error = 42;
    const bool connected = serving.Connect(url, error);
    if (!connected)
    {
        // No connection reached the listener.
        EXPECT_FALSE(listener->WaitUntilReady(false, 200));
        stop = true;
        listener->ShutdownListening();
    }
    acceptor.join();
    EXPECT_FALSE(connected);
    EXPECT_EQ(error, RemotingSocketBase::OtherError);
    EXPECT_FALSE(serving.IsConnected());
    EXPECT_EQ(accepted, nullptr);
}

// Pins the fault that a receive on a TLS socket waited past the stream's
// time-out: right after the handshake the client's socket polls readable for
// the server's session tickets, which hold no data, and a blocking read then
// waited for the silent server. The server here ends the connection after
// 20 s, so the fault shows as an end of connection instead of a time-out.
TEST_F(TlsTransportSocketTest, ReceiveFromSilentServerTimesOut)
{
    Connection c = ConnectTls();
    ASSERT_NE(c.server, nullptr);
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread silent([&] {
        ::pthread_setname_np(::pthread_self(), "TlsSilentPeer");
        std::unique_lock<std::mutex> lock(mutex);
        done.wait_for(lock, 20s, [&] { return finished; });
        c.server->Shutdown();
    });

    StreamSettings settings;
    settings.receiveTimeout = 150;
    SocketStream stream(c.client, settings);
    std::uint8_t bytes[8] = {};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(stream.ReadData(bytes, 0, 8, true), -1);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
    }
    done.notify_one();
    silent.join();
    EXPECT_EQ(stream.GetState(), RemotingStreamBase::Timeout);
    EXPECT_EQ(stream.GetLastReceiveError(), RemotingErrorCode::ReceiveTimeout);
    EXPECT_GE(elapsed, 149ms);
}

// Pins the fault that every end of a connection by its peer was logged as a
// TLS error: the sockets of the library end their connections without a close
// notification, which TLS otherwise takes for a cut-off connection.
TEST_F(TlsTransportSocketTest, StreamSeesPeerCloseAndLocalShutdown)
{
    Connection c = ConnectTls();
    ASSERT_NE(c.server, nullptr);
    SocketStream stream(c.client, GenerousStreamSettings());
    ASSERT_TRUE(c.server->Shutdown());
    std::uint8_t bytes[4] = {};
    EXPECT_EQ(stream.ReadData(bytes, 0, 4, true), 0);
    EXPECT_EQ(stream.GetState(), RemotingStreamBase::ClosedByPeer);
    for (const auto& entry : this->recorder->GetEntries())
    {
        EXPECT_NE(entry.levelName, "ERROR") << entry.message;
    }
    EXPECT_TRUE(c.client->IsDown());
    EXPECT_FALSE(c.client->IsConnected());
    EXPECT_EQ(stream.ReadData(bytes, 0, 4, true), -1);
}

TEST_F(TlsTransportSocketTest, ShutdownAndClose)
{
    Connection c = ConnectTls();
    ASSERT_NE(c.server, nullptr);
    ASSERT_TRUE(c.client->Shutdown());
    const int nativeAfterShutdown = c.client->GetLastNativeError();
    EXPECT_TRUE(c.client->IsDown());
    EXPECT_FALSE(c.client->IsConnected());
    // The second call does not reach the framework and repeats the first result.
    EXPECT_TRUE(c.client->Shutdown());
    int error = 0;
    EXPECT_FALSE(c.client->IsDataAvailable(0, error));
    EXPECT_EQ(error, RemotingSocketBase::SocketShutDown);
    EXPECT_EQ(c.client->GetLastNativeError(), nativeAfterShutdown);
    EXPECT_EQ(c.client->GetLastError(), RemotingSocketBase::NoError);

    // The peer sees the orderly end.
    std::uint8_t byte = 0;
    EXPECT_TRUE(c.server->WaitUntilReady(false, 20000));
    EXPECT_EQ(c.server->Receive(&byte, 1, error), 0);
    EXPECT_EQ(error, RemotingSocketBase::NoError);

    // Close of a socket that was never shut down shuts it down first.
    auto& server = dynamic_cast<KivTlsSocket&>(*c.server);
    server.Close();
    server.Close();
    EXPECT_TRUE(server.IsDown());
    EXPECT_TRUE(server.IsClosed());
}

TEST_F(TlsTransportSocketTest, BadLengthsAreErrorsNotCrashes)
{
    Connection c = ConnectTls();
    ASSERT_NE(c.server, nullptr);
    std::uint8_t byte = 0;
    int error = 0;
    EXPECT_EQ(c.client->Send(&byte, -1, error), -1);
    EXPECT_EQ(error, RemotingSocketBase::OtherError);
    EXPECT_EQ(c.client->Receive(&byte, -5, error), -1);
    EXPECT_EQ(error, RemotingSocketBase::OtherError);
    EXPECT_EQ(c.client->Send(nullptr, 0, error), 0);
    EXPECT_EQ(error, RemotingSocketBase::NoError);
    // An empty transfer leaves the connection as it was.
    EXPECT_TRUE(c.client->IsConnected());
}

// A client that connects and never starts its handshake holds the accept
// until the listener is shut down, which then ends it at once.
TEST_F(TlsTransportSocketTest, ShutdownEndsAnAcceptWaitingForAHandshake)
{
    Url url("none");
    std::shared_ptr<RemotingSocketBase> listener = TlsListener("server", url);
    KivTcpSocket silent(true, TcpSettings(0, IpAddress::Parse("127.0.0.1"), 5, true, false, 0));
    int error = 0;
    ASSERT_TRUE(silent.Connect(url, error));

    std::atomic<bool> returned{false};
    std::shared_ptr<RemotingSocketBase> accepted;
    int acceptError = 0;
    std::thread acceptor([&] {
        ::pthread_setname_np(::pthread_self(), "TlsAcceptor");
        Url peer("none");
        accepted = listener->Accept(peer, acceptError);
        returned = true;
    });
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(returned.load());
    EXPECT_TRUE(listener->ShutdownListening());
    acceptor.join();
    EXPECT_EQ(accepted, nullptr);
    EXPECT_EQ(acceptError, RemotingSocketBase::SocketShutDown);
}

// A remoting client over tls, with the library set up so that it logs.
class TlsConnectTimeoutTest : public TlsTransportSocketTest
{
protected:
    void SetUp() override
    {
        TlsTransportSocketTest::SetUp();
        RemotingPlatformFactory::Setup();
        Tests::EnsureClientChannel();
        this->savedConnectTimeout = RemotingSettings::clientSettings.connectTimeout;
    }

    void TearDown() override
    {
        RemotingSettings::clientSettings.connectTimeout = this->savedConnectTimeout;
        RemotingPlatformFactory::Dispose();
        TlsTransportSocketTest::TearDown();
    }

    std::size_t CountLogged(const std::string& text) const
    {
        std::size_t count = 0;
        for (const std::string& message : this->recorder->GetMessages())
        {
            count += message.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    std::int32_t savedConnectTimeout = 0;
};

// Pins the fault that the connect time-out did not bound a tls connect: it
// was one blocking attempt, so a peer that accepts TCP and never answers the
// handshake held the client without end, and a peer that drops the connect
// request held it for as long as the kernel tries (minutes).
TEST_F(TlsConnectTimeoutTest, ConnectToASilentPeerGivesUpAfterTheConnectTimeout)
{
    const TcpSettings plain(0, IpAddress::Parse("127.0.0.1"), 5, true, false, 0);
    int error = 0;
    // Its kernel accepts connections that nobody takes: no handshake is ever answered.
    KivTcpSocket silent(true, plain);
    const Url silentUrl("127.0.0.1", Tests::FreeLoopbackPort(), "tcp");
    ASSERT_TRUE(silent.Bind(silentUrl, error));
    ASSERT_TRUE(silent.Listen(5, error));
    // One connection fills its queue (backlog 0), after which the kernel drops
    // connect requests unanswered, as for an address that is blackholed.
    KivTcpSocket full(true, plain);
    const Url fullUrl("127.0.0.1", Tests::FreeLoopbackPort(), "tcp");
    ASSERT_TRUE(full.Bind(fullUrl, error));
    ASSERT_TRUE(full.Listen(0, error));
    KivTcpSocket filler(true, plain);
    ASSERT_TRUE(filler.Connect(fullUrl, error));

    RemotingSettings::clientSettings.connectTimeout = 300;
    for (const Url& peer : {silentUrl, fullUrl})
    {
        const Url url("127.0.0.1", peer.GetPort(), "tls");
        SCOPED_TRACE(url.ToString());
        RemotingClient client;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(client.TryConnect(url));
        // Generous: only that it returned, not how soon.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
        EXPECT_FALSE(client.IsConnected());
        EXPECT_EQ(client.GetSession(), nullptr);
    }
    EXPECT_EQ(CountLogged("timed out after 300 ms"), 2u);
}
