#include "CommonRemoting/CRemoteEndPointsSink.hpp"
#include "CommonRemoting/Channel.hpp"
#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/IpcListener.hpp"
#include "CommonRemoting/IpcSettings.hpp"
#include "CommonRemoting/KivIpcSocket.hpp"
#include "CommonRemoting/KivTcpSocket.hpp"
#include "CommonRemoting/RemotingConnection.hpp"
#include "CommonRemoting/RemotingServer.hpp"
#include "CommonRemoting/RemotingServiceBroker.hpp"
#include "CommonRemoting/RemotingServiceBrokerSink.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "CommonRemoting/ServiceInvocationSink.hpp"
#include "CommonRemoting/TcpListener.hpp"
#include "CommonRemoting/TcpSettings.hpp"
#include "CommonRemoting/Tests/SocketTestSupport.hpp"
#include "CommonRemoting/Tests/RemotingLogTestBase.hpp"
#include "CommonRemoting/Tests/ServerSideTestSupport.hpp"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace CommonRemoting;
using namespace CommonRemoting::Tests;

namespace
{
constexpr std::uint32_t IdMask = 0x1F1F1F1F;

std::string UniqueIpcName(const char* what)
{
    static int counter = 0;
    return std::string("kiv-server-test-") + what + "-" + std::to_string(::getpid()) + "-" +
        std::to_string(++counter);
}

std::string WithId(const char* format, std::uint32_t connectionId)
{
    char text[160];
    std::snprintf(text, sizeof text, format, connectionId);
    return text;
}

// The server with its table in view.
class TestServer : public RemotingServer
{
public:
    using RemotingServer::connections;
    using RemotingServer::connectionsMutex;

    std::vector<std::uint32_t> ConnectionIds()
    {
        std::lock_guard<RemotingMutexBase> guard(*this->connectionsMutex);
        std::vector<std::uint32_t> ids;
        for (const auto& entry : this->connections)
        {
            ids.push_back(entry.first);
            EXPECT_EQ(entry.first, entry.second->GetConnectionId());
            EXPECT_EQ(entry.first, entry.second->GetSession().GetConnectionId());
        }
        return ids;
    }
};

// The test's request protocol, one byte each: 'K' answered with 'k'; 'S'
// answered with 's' after a pause; 'T' and 'E' throw a standard and a
// remoting exception; 'W' reads bytes up to a '.' and is answered with 'w';
// anything else is answered with itself.
struct EchoSink : TracingSink
{
    explicit EchoSink(Channel& channel)
        : TracingSink(channel, "echo", nullptr,
              [this](TracingSink&, RemotingServerSession&, RemotingServerContext& context) { return Serve(context); })
    {
    }

    bool Serve(RemotingServerContext& context)
    {
        std::uint8_t request = context.reader.ReadRawByte();
        std::uint8_t answer = request;
        switch (request)
        {
        case 'K':
            answer = 'k';
            break;
        case 'S':
            this->slowEntered = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            answer = 's';
            break;
        case 'W':
            this->trickleEntered = true;
            while (context.reader.ReadRawByte() != '.')
            {
            }
            answer = 'w';
            break;
        case 'T':
            throw std::runtime_error("boom");
        case 'E':
            throw CommonRemotingException(7, "remoting boom");
        default:
            break;
        }
        context.writer.WriteUint8(answer, true);
        context.writer.GetStream()->Flush(false);
        return true;
    }

    std::atomic<bool> slowEntered{false};
    std::atomic<bool> trickleEntered{false};
};

class Client
{
public:
    explicit Client(const std::string& name) : socket(true, IpcSettings(name.c_str(), 5, 0))
    {
        int error = 0;
        this->connected = this->socket.Connect(Url(name), error);
    }

    bool Send(const std::string& bytes)
    {
        int error = 0;
        return this->socket.Send(bytes.data(), static_cast<std::int32_t>(bytes.size()), error) ==
            static_cast<std::int32_t>(bytes.size());
    }

    // The next byte; -1 when the connection ended, -2 when nothing came within the (generous) limit.
    int Receive()
    {
        if (!this->socket.WaitUntilReady(false, 10000))
        {
            return -2;
        }
        int error = 0;
        std::uint8_t byte = 0;
        return this->socket.Receive(&byte, 1, error) == 1 ? byte : -1;
    }

    void Close() { this->socket.Shutdown(); }

    KivIpcSocket socket;
    bool connected = false;
};
} // namespace

class RemotingServerTest : public RemotingLogTestBase
{
protected:
    void TearDown() override
    {
        this->listener.reset();
        RemotingLogTestBase::TearDown();
    }

    // Set up with its own broker, the echo sink first behind the head and one IPC listener.
    void SetUpServer(TestServer& server, std::uint32_t maxConnections = 64, std::int32_t sessionTimeout = 0)
    {
        ServerSettings settings;
        settings.maxConnections = maxConnections;
        ASSERT_TRUE(server.Setup(settings, nullptr));
        this->echo = new EchoSink(server.GetServerChannel());
        server.GetServerChannel().InsertSinkAfter(this->echo, server.GetServerChannel().GetHead());
        this->name = UniqueIpcName("ipc");
        this->listener = std::make_shared<IpcListener>(IpcSettings(this->name.c_str(), 5, sessionTimeout),
            server.GetSettings(), ChannelInfo(ChannelKind::Ipc, "ipc://" + this->name, false, false, 0), &server);
        server.AddListener(this->listener);
    }

    bool Logged(const std::string& message)
    {
        const auto messages = RemotingMessages();
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }

    bool LoggedStartingWith(const std::string& prefix)
    {
        const auto messages = RemotingMessages();
        return std::any_of(messages.begin(), messages.end(),
            [&](const std::string& message) { return message.rfind(prefix, 0) == 0; });
    }

    EchoSink* echo = nullptr;
    std::string name;
    std::shared_ptr<IpcListener> listener;
};

TEST_F(RemotingServerTest, ServesPipelinedRequestsAndRemovesEndedConnection)
{
    TestServer server;
    SetUpServer(server);
    ASSERT_TRUE(server.Start());
    EXPECT_TRUE(server.IsRunning());
    {
        Client client(this->name);
        ASSERT_TRUE(client.connected);
        // Two requests in one send: the second is already buffered when the first is answered.
        ASSERT_TRUE(client.Send("KK"));
        EXPECT_EQ(client.Receive(), 'k');
        EXPECT_EQ(client.Receive(), 'k');
        ASSERT_TRUE(WaitUntil([&] { return server.GetConnectionCount() == 1; }));
        const std::vector<std::uint32_t> ids = server.ConnectionIds();
        ASSERT_EQ(ids.size(), 1u);
        const std::uint32_t id = ids[0];
        {
            std::lock_guard<RemotingMutexBase> guard(*server.connectionsMutex);
            const auto address = reinterpret_cast<std::uintptr_t>(server.connections.at(id).get());
            EXPECT_EQ(id, static_cast<std::uint32_t>(address) ^ IdMask);
        }
        EXPECT_TRUE(Logged(WithId("Accepted connection #0: connectionId=%08X, ipc://<unknown>", id)));
        client.Close();
        ASSERT_TRUE(WaitUntil([&] { return server.GetConnectionCount() == 0; }));
        EXPECT_TRUE(Logged(WithId("RemotingServerSession::Close() called, connectionId=%08X", id)));
        EXPECT_EQ(server.GetServerChannel().GetRemoteEndPointSink()->GetRemoteEndPointCount(), 0u);
        EXPECT_EQ(this->echo->closeSessions.load(), 1);
    }
    server.Stop();
    EXPECT_FALSE(server.IsRunning());
    server.Close();
}

TEST_F(RemotingServerTest, ConnectionLimitRefusesAndRecovers)
{
    TestServer server;
    SetUpServer(server, 2);
    ASSERT_TRUE(server.Start());
    {
        auto first = std::make_unique<Client>(this->name);
        Client second(this->name);
        ASSERT_TRUE(first->Send("K") && second.Send("K"));
        EXPECT_EQ(first->Receive(), 'k');
        EXPECT_EQ(second.Receive(), 'k');
        ASSERT_EQ(server.GetConnectionCount(), 2u);

        Client third(this->name);
        ASSERT_TRUE(third.connected);
        EXPECT_EQ(third.Receive(), -1) << "the third connection is closed at once";
        EXPECT_TRUE(Logged("Rejecting connection because max connections exceeds: ipc://<unknown>"));
        EXPECT_EQ(server.GetConnectionCount(), 2u);

        first->Close();
        ASSERT_TRUE(WaitUntil([&] { return server.GetConnectionCount() == 1; }));
        Client fourth(this->name);
        ASSERT_TRUE(fourth.Send("K"));
        EXPECT_EQ(fourth.Receive(), 'k');
        EXPECT_EQ(server.GetConnectionCount(), 2u);
    }
    server.Close();
}

TEST_F(RemotingServerTest, NoLimitWhenMaxConnectionsIsZero)
{
    TestServer server;
    SetUpServer(server, 0);
    ASSERT_TRUE(server.Start());
    {
        std::vector<std::unique_ptr<Client>> clients;
        for (int i = 0; i < 5; ++i)
        {
            clients.push_back(std::make_unique<Client>(this->name));
            ASSERT_TRUE(clients.back()->Send("K"));
            EXPECT_EQ(clients.back()->Receive(), 'k');
        }
        EXPECT_EQ(server.GetConnectionCount(), 5u);
        EXPECT_FALSE(LoggedStartingWith("Rejecting connection"));
    }
    server.Close();
}

TEST_F(RemotingServerTest, IdleConnectionEndsAfterSessionTimeout)
{
    TestServer server;
    SetUpServer(server, 64, 100);
    ASSERT_TRUE(server.Start());
    Client client(this->name);
    ASSERT_TRUE(client.connected);
    ASSERT_TRUE(WaitUntil([&] { return server.GetConnectionCount() == 1; }));
    const std::uint32_t id = server.ConnectionIds().at(0);
    ASSERT_TRUE(WaitUntil([&] { return server.GetConnectionCount() == 0; }));
    EXPECT_TRUE(Logged(WithId("Session timeout expires, connectionId=%08X", id)));
    EXPECT_EQ(client.Receive(), -1);
    server.Close();
}

TEST_F(RemotingServerTest, ConnectionWithoutFreeWorkerIsRefused)
{
    TestServer server;
    SetUpServer(server);
    // A pool made with a maximum of one worker.
    server.GetThreadPool().Create(0, 1);
    ASSERT_TRUE(server.Start());
    Client served(this->name);
    ASSERT_TRUE(served.Send("K"));
    EXPECT_EQ(served.Receive(), 'k');

    Client refused(this->name);
    ASSERT_TRUE(refused.connected);
    EXPECT_EQ(refused.Receive(), -1);
    EXPECT_TRUE(LoggedStartingWith("Rejecting connection because max threads exceeds: connectionId="));
    EXPECT_EQ(server.GetConnectionCount(), 1u);
    server.Close();
}

TEST_F(RemotingServerTest, ExceptionEndsOnlyItsConnection)
{
    TestServer server;
    SetUpServer(server);
    ASSERT_TRUE(server.Start());
    Client survivor(this->name);
    ASSERT_TRUE(survivor.Send("K"));
    EXPECT_EQ(survivor.Receive(), 'k');
    {
        Client failing(this->name);
        ASSERT_TRUE(failing.Send("K"));
        EXPECT_EQ(failing.Receive(), 'k');
        const auto ids = server.ConnectionIds();
        ASSERT_EQ(ids.size(), 2u);
        ASSERT_TRUE(failing.Send("T"));
        EXPECT_EQ(failing.Receive(), -1);
        ASSERT_TRUE(WaitUntil([&] { return server.GetConnectionCount() == 1; }));
        const std::uint32_t gone = ids[0] == server.ConnectionIds().at(0) ? ids[1] : ids[0];
        EXPECT_TRUE(Logged(WithId("Remoting connection '%08X' is terminated by exception: boom", gone)));
    }
    {
        Client failing(this->name);
        ASSERT_TRUE(failing.Send("E"));
        EXPECT_EQ(failing.Receive(), -1);
        ASSERT_TRUE(WaitUntil([&] { return server.GetConnectionCount() == 1; }));
        EXPECT_TRUE(LoggedStartingWith("Exception was thrwon in remoting worker thread: "));
    }
    ASSERT_TRUE(survivor.Send("K"));
    EXPECT_EQ(survivor.Receive(), 'k');
    server.Close();
}

TEST_F(RemotingServerTest, StopWaitsForRequestInProgressAndForcesNothing)
{
    TestServer server;
    SetUpServer(server);
    ASSERT_TRUE(server.Start());
    Client idle(this->name);
    Client busy(this->name);
    ASSERT_TRUE(busy.Send("S"));
    ASSERT_TRUE(WaitUntil([&] { return this->echo->slowEntered.load(); }));
    server.Stop();
    // The request in progress was answered before its connection closed.
    EXPECT_EQ(busy.Receive(), 's');
    EXPECT_EQ(busy.Receive(), -1);
    EXPECT_EQ(idle.Receive(), -1);
    EXPECT_EQ(server.GetConnectionCount(), 0u);
    EXPECT_FALSE(LoggedStartingWith("Force stopping connection"));
    EXPECT_FALSE(this->listener->GetThread()->IsStarted());
    server.Close();
}

// Regression: stopping waited for a request that a peer trickled (one byte
// now and then restarts the receive time-out), so a server with such a peer
// never stopped. The stop now forces that connection after its grace time,
// says so, and the worker pool ends within its bound.
TEST_F(RemotingServerTest, StopIsBoundedWhileAPeerTricklesARequest)
{
    TestServer server;
    SetUpServer(server);
    ASSERT_TRUE(server.Start());
    Client idle(this->name);
    Client trickler(this->name);
    ASSERT_TRUE(trickler.Send("W"));
    ASSERT_TRUE(WaitUntil([&] { return this->echo->trickleEntered.load(); }));
    std::atomic<bool> trickling{true};
    std::thread sender([&] {
        // Well inside the receive time-out, for longer than a bounded stop may take.
        for (int i = 0; i < 200 && trickling.load(); ++i)
        {
            trickler.Send("x");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    const auto start = std::chrono::steady_clock::now();
    server.Stop();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    trickling = false;
    sender.join();
    EXPECT_LT(elapsed, std::chrono::seconds(12));
    EXPECT_TRUE(LoggedStartingWith("Force stopping connection"));
    EXPECT_EQ(server.GetConnectionCount(), 0u);
    EXPECT_EQ(idle.Receive(), -1);
    EXPECT_FALSE(server.IsRunning());
    server.Close();
}

TEST_F(RemotingServerTest, StartFailsWhenOneListenerFailsAndStopsTheOthers)
{
    TestServer server;
    SetUpServer(server);
    // A second listener on the same local name cannot bind.
    auto clash = std::make_shared<IpcListener>(IpcSettings(this->name.c_str(), 5, 0), server.GetSettings(),
        ChannelInfo(ChannelKind::Ipc, "ipc://clash", false, false, 0), &server);
    server.AddListener(clash);
    EXPECT_FALSE(server.Start());
    EXPECT_FALSE(server.IsRunning());
    EXPECT_FALSE(this->listener->GetThread()->IsStarted());
    EXPECT_TRUE(Logged("Started listener 'ipc://" + this->name + "' successful"));
    EXPECT_TRUE(Logged("Starting listener 'ipc://clash' failed"));
    EXPECT_TRUE(Logged("Remoting server could not start listening"));
    server.Close();
}

TEST_F(RemotingServerTest, ListenerAddedToRunningServerStartsAtOnce)
{
    TestServer server;
    ServerSettings settings;
    ASSERT_TRUE(server.Setup(settings, nullptr));
    // No listeners: the start succeeds.
    ASSERT_TRUE(server.Start());
    const std::string name = UniqueIpcName("late");
    auto late = std::make_shared<IpcListener>(IpcSettings(name.c_str(), 5, 0), server.GetSettings(),
        ChannelInfo(ChannelKind::Ipc, "ipc://" + name, false, false, 0), &server);
    server.AddListener(late);
    EXPECT_TRUE(late->GetThread()->IsStarted());
    server.Stop();
    EXPECT_FALSE(late->GetThread()->IsStarted());

    const std::string other = UniqueIpcName("stopped");
    auto recorded = std::make_shared<IpcListener>(IpcSettings(other.c_str(), 5, 0), server.GetSettings(),
        ChannelInfo(ChannelKind::Ipc, "ipc://" + other, false, false, 0), &server);
    server.AddListener(recorded);
    EXPECT_FALSE(recorded->GetThread()->IsStarted());
    server.RemoveListener(recorded);
    server.Close();
}

TEST_F(RemotingServerTest, TcpListenerServesOnTheConfiguredAddress)
{
    TestServer server;
    SetUpServer(server);
    const int port = FreeLoopbackPort();
    const TcpSettings tcp(port, IpAddress::Parse("127.0.0.1"), 5, true, false, 0);
    server.AddListener(std::make_shared<TcpListener>(tcp, server.GetSettings(),
        ChannelInfo(ChannelKind::Tcp, "tcp://localhost:" + std::to_string(port), false, false, 0), &server));
    ASSERT_TRUE(server.Start());
    KivTcpSocket client(true, tcp);
    int error = 0;
    ASSERT_TRUE(client.Connect(Url("127.0.0.1", port, "tcp"), error));
    ASSERT_EQ(client.Send("K", 1, error), 1);
    ASSERT_TRUE(client.IsDataAvailable(10000, error));
    std::uint8_t answer = 0;
    EXPECT_EQ(client.Receive(&answer, 1, error), 1);
    EXPECT_EQ(answer, 'k');
    ASSERT_TRUE(WaitUntil([&] { return server.GetConnectionCount() == 1; }));
    EXPECT_TRUE(LoggedStartingWith("Accepted connection #0: connectionId="));
    server.Close();
}

// Regression (lock-out): on TCP and TLS a peer that sent nothing, or that
// trickled a request one byte at a time (each byte restarted the receive
// time-out), held its connection slot for ever when no session time-out was
// configured. Such listeners now end an idle connection after their idle
// time-out and a request after its whole-request deadline; local ipc keeps
// its behaviour.
TEST_F(RemotingServerTest, TcpPeersThatIdleOrTrickleLoseTheirConnection)
{
    TestServer server;
    SetUpServer(server);
    const int port = FreeLoopbackPort();
    TcpSettings tcp(port, IpAddress::Parse("127.0.0.1"), 5, true, false, 0);
    tcp.idleTimeout = 500;
    tcp.requestTimeout = 1000;
    server.AddListener(std::make_shared<TcpListener>(tcp, server.GetSettings(),
        ChannelInfo(ChannelKind::Tcp, "tcp://localhost:" + std::to_string(port), false, false, 0), &server));
    ASSERT_TRUE(server.Start());
    int error = 0;
    const auto ended = [&](KivTcpSocket& socket) {
        // An error answer may come first; then the connection ends.
        std::uint8_t bytes[256];
        for (int i = 0; i < 100 && socket.WaitUntilReady(false, 20000); ++i)
        {
            if (socket.Receive(bytes, sizeof bytes, error) <= 0)
            {
                return true;
            }
        }
        return false;
    };

    KivTcpSocket idle(true, tcp);
    ASSERT_TRUE(idle.Connect(Url("127.0.0.1", port, "tcp"), error));
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(ended(idle));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));

    KivTcpSocket trickler(true, tcp);
    ASSERT_TRUE(trickler.Connect(Url("127.0.0.1", port, "tcp"), error));
    ASSERT_EQ(trickler.Send("W", 1, error), 1);
    std::atomic<bool> trickling{true};
    std::thread sender([&] {
        // Each byte well inside the idle and receive time-outs.
        for (int i = 0; i < 150 && trickling.load(); ++i)
        {
            int sendError = 0;
            trickler.Send("x", 1, sendError);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    start = std::chrono::steady_clock::now();
    EXPECT_TRUE(ended(trickler));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    trickling = false;
    sender.join();
    EXPECT_LT(elapsed, std::chrono::seconds(10));

    // A correct client is served, and local ipc has no idle time-out.
    Client local(this->name);
    KivTcpSocket client(true, tcp);
    ASSERT_TRUE(client.Connect(Url("127.0.0.1", port, "tcp"), error));
    ASSERT_EQ(client.Send("K", 1, error), 1);
    ASSERT_TRUE(client.IsDataAvailable(10000, error));
    std::uint8_t answer = 0;
    EXPECT_EQ(client.Receive(&answer, 1, error), 1);
    EXPECT_EQ(answer, 'k');
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_TRUE(local.Send("K"));
    EXPECT_EQ(local.Receive(), 'k');
    server.Close();
}

TEST_F(RemotingServerTest, LifecycleWithoutSetupAndBrokerOwnership)
{
    {
        TestServer server;
        server.Close();
        server.Close();
        server.Stop();
        try
        {
            server.GetServiceBroker();
            ADD_FAILURE() << "a broker before set-up";
        }
        catch (const CommonRemotingException& e)
        {
            EXPECT_EQ(e.GetMessage(), "Service broker was not set yet.");
        }
    }

    RemotingServiceBroker given;
    {
        TestServer server;
        ASSERT_TRUE(server.Setup(ServerSettings(), &given));
        EXPECT_EQ(server.GetServiceBroker(), &given);
        ASSERT_NE(server.GetBrokerSink(), nullptr);
        EXPECT_EQ(&server.GetBrokerSink()->GetBroker(), &given);
        // The plain chain: end points, dispatch, invocation.
        Channel& channel = server.GetServerChannel();
        EXPECT_EQ(channel.GetHead(), channel.GetRemoteEndPointSink());
        EXPECT_EQ(channel.GetHead()->GetNext(), server.GetBrokerSink());
        EXPECT_EQ(server.GetBrokerSink()->GetNext(), channel.GetServiceInvocationSink());
        server.Close();
        EXPECT_EQ(server.GetBrokerSink(), nullptr);
        EXPECT_THROW(server.GetServiceBroker(), CommonRemotingException);
        server.Close();
    }
    // The given broker outlived the server (the sanitizer would report a use after free).
    EXPECT_EQ(given.GetServiceProvider(12345), nullptr);

    TestServer owning;
    ASSERT_TRUE(owning.Setup(ServerSettings(), nullptr));
    EXPECT_NE(owning.GetServiceBroker(), nullptr);
    owning.Close();
}

TEST_F(RemotingServerTest, ConnectionIdentifiersStayUniqueKeys)
{
    TestServer server;
    SetUpServer(server);
    ASSERT_TRUE(server.Start());
    Client client(this->name);
    ASSERT_TRUE(client.Send("K"));
    EXPECT_EQ(client.Receive(), 'k');
    const std::uint32_t id = server.ConnectionIds().at(0);
    // An object whose low address bits give a live connection's identifier gets the next free value.
    const auto* clashing = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(id ^ IdMask));
    EXPECT_EQ(server.NewConnectionId(clashing), id + 1);
    const auto* free = reinterpret_cast<const void*>(static_cast<std::uintptr_t>((id + 8) ^ IdMask));
    EXPECT_EQ(server.NewConnectionId(free), id + 8);
    server.Close();
}
