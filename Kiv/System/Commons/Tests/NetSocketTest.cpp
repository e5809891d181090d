// The plain IPv4 socket over real loopback connections: bookkeeping of the
// connection, results and errors as the socket layer reports them, poll
// results, options, and a socket without a service.
#include "Kiv/System/Commons/Net/Socket.hpp"

#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace Kiv::System::Commons::Net
{

// Codes print as their names, as the stream operator writes them.
inline void PrintTo(SocketError error, std::ostream* out)
{
    *out << error << " (" << static_cast<std::int32_t>(error) << ")";
}

} // namespace Kiv::System::Commons::Net

namespace
{

using namespace Kiv::System::Commons::Net;
using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr milliseconds longWait{20000};
constexpr int invalidArgument = static_cast<int>(SocketError::InvalidArgument);

const IpAddress loopback = IpAddress::Parse("127.0.0.1");

// The port the system gave the socket's own end.
int LocalPort(const Socket& socket)
{
    sockaddr_in own{};
    socklen_t length = sizeof own;
    if (::getsockname(socket.GetSocketDescriptor(), reinterpret_cast<sockaddr*>(&own), &length) != 0)
    {
        return -1;
    }
    return ntohs(own.sin_port);
}

class NetSocketTest : public Kiv::System::Ve::Tests::VeTest
{
protected:
    struct Connection
    {
        std::unique_ptr<Socket> listener;
        std::unique_ptr<Socket> client;
        std::shared_ptr<Socket> server;
    };

    static std::unique_ptr<Socket> Listen(int& port, SocketBlockingMode mode = SocketBlockingMode::Blocking)
    {
        auto listener = std::make_unique<Socket>(SocketType::Tcp, SocketDomain::Ipv4, mode);
        port = 0;
        EXPECT_EQ(0, listener->Bind2(loopback, port));
        EXPECT_NE(0, port);
        EXPECT_EQ(0, listener->Listen(4));
        return listener;
    }

    static Connection Connect()
    {
        Connection connection;
        int port = 0;
        connection.listener = Listen(port);
        connection.client = std::make_unique<Socket>(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::Blocking);
        EXPECT_EQ(0, connection.client->Connect(loopback, port));
        IpAddress peer;
        int peerPort = 0;
        SocketError error = SocketError::Any;
        connection.server = connection.listener->Accept(peer, peerPort, error);
        EXPECT_EQ(SocketError::None, error);
        EXPECT_NE(nullptr, connection.server);
        return connection;
    }

    // A port on which nobody listens (bound once, then given back).
    static int UnusedPort()
    {
        Socket probe(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::Blocking);
        int port = 0;
        EXPECT_EQ(0, probe.Bind2(loopback, port));
        return port;
    }
};

TEST_F(NetSocketTest, ConnectAndAcceptRecordThePeer)
{
    int port = 0;
    auto listener = Listen(port, SocketBlockingMode::NonBlocking);
    EXPECT_FALSE(listener->IsBlocking());

    Socket client(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::Blocking);
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(0u, client.GetRemoteIpAddress().GetAddress());
    ASSERT_EQ(0, client.Connect(loopback, port));
    EXPECT_TRUE(client.IsConnected());
    EXPECT_EQ("127.0.0.1", client.GetRemoteIpAddress().ToString());
    EXPECT_EQ(port, client.GetRemotePort());

    SocketError error = SocketError::Any;
    ASSERT_EQ(1, listener->Poll(PollMode::Accept, longWait, error));
    IpAddress peer;
    int peerPort = 0;
    const std::shared_ptr<Socket> server = listener->Accept(peer, peerPort, error);
    ASSERT_NE(nullptr, server);
    EXPECT_EQ(SocketError::None, error);
    EXPECT_EQ("127.0.0.1", peer.ToString());
    EXPECT_EQ(LocalPort(client), peerPort);
    EXPECT_EQ("127.0.0.1", server->GetRemoteIpAddress().ToString());
    EXPECT_EQ(peerPort, server->GetRemotePort());
    EXPECT_TRUE(server->IsConnected());
    EXPECT_TRUE(server->IsBlocking());
    EXPECT_EQ(SocketType::Tcp, server->GetSocketType());
    EXPECT_EQ(SocketDomain::Ipv4, server->GetSocketDomain());

    // Nothing further pending on the non-blocking listener.
    peer = loopback;
    peerPort = 7;
    EXPECT_EQ(nullptr, listener->Accept(peer, peerPort, error));
    EXPECT_EQ(SocketError::WouldBlock, error);
    EXPECT_EQ(0u, peer.GetAddress());
    EXPECT_EQ(0, peerPort);

    char text[] = "ping";
    ASSERT_EQ(4, client.Send(text, 4, error));
    EXPECT_EQ(SocketError::None, error);
    char received[8] = {};
    ASSERT_EQ(4, server->Receive(received, sizeof received, error));
    EXPECT_EQ("ping", std::string(received, 4));

    EXPECT_EQ(0, client.Shutdown());
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(0, server->Receive(received, sizeof received, error));
    EXPECT_EQ(SocketError::None, error);
    EXPECT_EQ(0, server->Close());
    EXPECT_FALSE(server->IsConnected());
    EXPECT_EQ(0, server->Close());
}

TEST_F(NetSocketTest, AFailedConnectRecordsNothing)
{
    Socket refused(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::Blocking);
    EXPECT_EQ(static_cast<int>(SocketError::ConnectionRefused), refused.Connect(loopback, UnusedPort()));
    EXPECT_FALSE(refused.IsConnected());
    EXPECT_EQ(0u, refused.GetRemoteIpAddress().GetAddress());
    EXPECT_EQ(0, refused.GetRemotePort());

    int port = 0;
    auto listener = Listen(port);
    Socket pending(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::NonBlocking);
    EXPECT_EQ(static_cast<int>(SocketError::InProgress), pending.Connect(loopback, port));
    EXPECT_FALSE(pending.IsConnected());
    EXPECT_EQ(0u, pending.GetRemoteIpAddress().GetAddress());
    SocketError error = SocketError::Any;
    EXPECT_TRUE(pending.Select(SelectMode::Connect, microseconds(20000000), error));
    EXPECT_EQ(SocketError::None, error);
}

// A negative port reached the system as another port: -2 became 65534.
TEST_F(NetSocketTest, PortsOutsideTheRangeAreRefused)
{
    Socket socket(SocketType::Udp, SocketDomain::Ipv4, SocketBlockingMode::Blocking);
    SocketError error = SocketError::None;
    for (const int port : {-2, -1, 65536, 2147483647, -2147483647 - 1})
    {
        EXPECT_EQ(invalidArgument, socket.Bind(loopback, port)) << port;
        int inOut = port;
        EXPECT_EQ(invalidArgument, socket.Bind2(loopback, inOut)) << port;
        EXPECT_EQ(port, inOut);
        EXPECT_EQ(invalidArgument, socket.Connect(loopback, port)) << port;
        EXPECT_FALSE(socket.IsConnected());
        EXPECT_EQ(-1, socket.SendTo("x", 1, loopback, port, error)) << port;
        EXPECT_EQ(SocketError::InvalidArgument, error);
    }
    int port = 0;
    EXPECT_EQ(0, socket.Bind2(loopback, port));
    EXPECT_GT(port, 0);
}

TEST_F(NetSocketTest, DatagramsCarryTheSender)
{
    Socket receiver(SocketType::Udp, SocketDomain::Ipv4, SocketBlockingMode::Blocking);
    Socket sender(SocketType::Udp, SocketDomain::Ipv4, SocketBlockingMode::Blocking);
    int receiverPort = 0;
    int senderPort = 0;
    ASSERT_EQ(0, receiver.Bind2(loopback, receiverPort));
    ASSERT_EQ(0, sender.Bind2(loopback, senderPort));
    SocketError error = SocketError::Any;
    ASSERT_EQ(3, sender.SendTo("abc", 3, loopback, receiverPort, error));
    EXPECT_EQ(SocketError::None, error);
    char buffer[8] = {};
    IpAddress from;
    int fromPort = 0;
    ASSERT_EQ(3, receiver.ReceiveFrom(buffer, sizeof buffer, from, fromPort, error));
    EXPECT_EQ(SocketError::None, error);
    EXPECT_EQ("abc", std::string(buffer, 3));
    EXPECT_EQ("127.0.0.1", from.ToString());
    EXPECT_EQ(senderPort, fromPort);
}

TEST_F(NetSocketTest, PollReportsWhatHappenedToTheConnection)
{
    struct Case
    {
        const char* name;
        std::function<void(Connection&)> prepare;
        PollMode mode;
        milliseconds timeout;
        int result;
        SocketError error;
    };
    const Case cases[] = {
        {"idle, no time", [](Connection&) {}, PollMode::Read, milliseconds(0), 0, SocketError::TimedOut},
        {"data waiting",
            [](Connection& c)
            {
                SocketError e;
                c.client->Send("d", 1, e);
            },
            PollMode::Read, longWait, 1, SocketError::None},
        {"peer closed", [](Connection& c) { c.client->Close(); }, PollMode::Read, longWait, 1,
            SocketError::ConnectionReset},
        {"peer gone, data read",
            [](Connection& c)
            {
                SocketError e;
                c.client->Send("d", 1, e);
                c.client.reset();
                char byte;
                c.server->Receive(&byte, 1, e);
            },
            PollMode::Read, longWait, 1, SocketError::ConnectionReset},
        {"writable", [](Connection&) {}, PollMode::Write, longWait, 1, SocketError::None},
        {"local shutdown", [](Connection& c) { c.server->Shutdown(); }, PollMode::Read, longWait, 1,
            SocketError::Shutdown},
        {"no mode", [](Connection&) {}, PollMode::None, longWait, -1, SocketError::InvalidArgument},
        {"mode beyond the table", [](Connection&) {}, static_cast<PollMode>(5), longWait, -1,
            SocketError::InvalidArgument},
        {"closed", [](Connection& c) { c.server->Close(); }, PollMode::Read, longWait, -1, SocketError::NotSocket},
    };
    for (const Case& c : cases)
    {
        Connection connection = Connect();
        c.prepare(connection);
        SocketError error = SocketError::Any;
        EXPECT_EQ(c.result, connection.server->Poll(c.mode, c.timeout, error)) << c.name;
        EXPECT_EQ(c.error, error) << c.name;
    }
}

TEST_F(NetSocketTest, AShutdownFromAnotherThreadEndsAPoll)
{
    Connection connection = Connect();
    std::thread stopper(
        [&connection]
        {
            pthread_setname_np(pthread_self(), "kiv-test-stop");
            connection.server->Shutdown(ShutdownMode::ReadWrite);
        });
    SocketError error = SocketError::Any;
    const int result = connection.server->Poll(PollMode::Read, milliseconds(-1), error);
    stopper.join();
    EXPECT_EQ(1, result);
    EXPECT_EQ(SocketError::Shutdown, error);
    EXPECT_FALSE(connection.server->IsConnected());
}

TEST_F(NetSocketTest, SelectWaitsForTheDirectionAsked)
{
    Connection connection = Connect();
    SocketError error = SocketError::Any;
    EXPECT_FALSE(connection.server->Select(SelectMode::Read, microseconds(0), error));
    EXPECT_EQ(SocketError::None, error);
    EXPECT_TRUE(connection.server->Select(SelectMode::Write, microseconds(-1), error));
    connection.client->Send("d", 1, error);
    EXPECT_TRUE(connection.server->Select(SelectMode::Read, microseconds(-1), error));
    EXPECT_EQ(SocketError::None, error);
    connection.server->Close();
    EXPECT_FALSE(connection.server->Select(SelectMode::Read, microseconds(0), error));
    EXPECT_EQ(SocketError::NotSocket, error);
}

TEST_F(NetSocketTest, ShutdownDirections)
{
    Connection connection = Connect();
    EXPECT_EQ(invalidArgument, connection.client->Shutdown(ShutdownMode::None));
    EXPECT_FALSE(connection.client->IsConnected());

    EXPECT_EQ(0, connection.client->Shutdown(ShutdownMode::Write));
    char byte = 0;
    SocketError error = SocketError::Any;
    EXPECT_EQ(0, connection.server->Receive(&byte, 1, error));
    // The client still reads what the server sends.
    ASSERT_EQ(1, connection.server->Send("s", 1, error));
    EXPECT_EQ(1, connection.client->Receive(&byte, 1, error));
    EXPECT_EQ('s', byte);
}

TEST_F(NetSocketTest, SendingToAClosedPeerFailsWithoutASignal)
{
    Connection connection = Connect();
    connection.server->Close();
    SocketError error = SocketError::None;
    int sent = 0;
    for (int i = 0; i < 100000 && sent >= 0; ++i)
    {
        sent = connection.client->Send("x", 1, error);
    }
    EXPECT_EQ(-1, sent);
    EXPECT_TRUE(error == SocketError::NotConnected || error == SocketError::ConnectionReset) << error;
}

TEST_F(NetSocketTest, NonBlockingReceiveWithoutData)
{
    Connection connection = Connect();
    EXPECT_TRUE(connection.server->IsBlocking());
    ASSERT_EQ(0, connection.server->SetOptionBlocking(false));
    EXPECT_FALSE(connection.server->IsBlocking());
    char byte = 0;
    SocketError error = SocketError::None;
    EXPECT_EQ(-1, connection.server->Receive(&byte, 1, error));
    EXPECT_EQ(SocketError::WouldBlock, error);
}

TEST_F(NetSocketTest, OptionsReadBackWhatWasSet)
{
    Socket socket(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::Blocking);
    struct Switch
    {
        const char* name;
        int (Socket::*set)(bool);
        int (Socket::*get)(bool&) const;
    };
    const Switch switches[] = {
        {"ReuseAddress", &Socket::SetOptionReuseAddress, &Socket::GetOptionReuseAddress},
        {"KeepAlive", &Socket::SetOptionKeepAlive, &Socket::GetOptionKeepAlive},
        {"Broadcast", &Socket::SetOptionBroadcast, &Socket::GetOptionBroadcast},
        {"NoDelay", &Socket::SetOptionNoDelay, &Socket::GetOptionNoDelay},
    };
    for (const Switch& s : switches)
    {
        for (const bool on : {true, false})
        {
            bool read = !on;
            EXPECT_EQ(0, (socket.*s.set)(on)) << s.name;
            EXPECT_EQ(0, (socket.*s.get)(read)) << s.name;
            EXPECT_EQ(on, read) << s.name;
        }
    }

    bool on = false;
    unsigned seconds = 0;
    EXPECT_EQ(0, socket.SetOptionLinger(true, 5));
    EXPECT_EQ(0, socket.GetOptionLinger(on, seconds));
    EXPECT_TRUE(on);
    EXPECT_EQ(5u, seconds);

    unsigned timeout = 0;
    EXPECT_EQ(0, socket.SetOptionUserTimeout(1234));
    EXPECT_EQ(0, socket.GetOptionUserTimeout(timeout));
    EXPECT_EQ(1234u, timeout);

    int value = 0;
    EXPECT_EQ(0, socket.SetOptionKeepAliveIdleTime(77));
    EXPECT_EQ(0, socket.GetOptionKeepAliveIdleTime(value));
    EXPECT_EQ(77, value);
    EXPECT_EQ(0, socket.SetOptionKeepAliveProbeInterval(11));
    EXPECT_EQ(0, socket.GetOptionKeepAliveProbeInterval(value));
    EXPECT_EQ(11, value);
    EXPECT_EQ(0, socket.SetOptionKeepAliveProbeCount(4));
    EXPECT_EQ(0, socket.GetOptionKeepAliveProbeCount(value));
    EXPECT_EQ(4, value);

    std::int32_t raw = 1;
    unsigned length = sizeof raw;
    EXPECT_EQ(-1, socket.SetSocketOption(static_cast<SocketOptionName>(64), &raw, length));
    EXPECT_EQ(-1, socket.GetSocketOption(static_cast<SocketOptionName>(64), &raw, &length));
    EXPECT_EQ(0, socket.GetSocketOption(SocketOptionName::NoDelay, &raw, &length));
    EXPECT_EQ(0, raw);
}

// A null length pointer was read through.
TEST_F(NetSocketTest, ANullOptionLengthIsRefused)
{
    Socket socket(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::Blocking);
    std::int32_t raw = 0;
    EXPECT_EQ(invalidArgument, socket.GetSocketOption(SocketOptionName::NoDelay, &raw, nullptr));
}

TEST_F(NetSocketTest, ASocketWithoutServiceFailsEveryOperation)
{
    Socket socket{std::unique_ptr<Kiv::System::Ve::ISocketService>()};
    SocketError error = SocketError::None;
    char buffer[4] = {};
    IpAddress address;
    int port = 0;
    bool on = true;
    unsigned seconds = 0;
    int value = 0;
    const std::pair<const char*, std::function<int()>> operations[] = {
        {"Bind", [&] { return socket.Bind(loopback, 0); }},
        {"Bind2", [&] { return socket.Bind2(loopback, port); }},
        {"Listen", [&] { return socket.Listen(1); }},
        {"Connect", [&] { return socket.Connect(loopback, 1); }},
        {"Shutdown", [&] { return socket.Shutdown(); }},
        {"Shutdown mode", [&] { return socket.Shutdown(ShutdownMode::Read); }},
        {"Close", [&] { return socket.Close(); }},
        {"SetSocketOption", [&] { return socket.SetSocketOption(SocketOptionName::NoDelay, &value, 4); }},
        {"GetSocketOption", [&] { return socket.GetSocketOption(SocketOptionName::NoDelay, &value, nullptr); }},
        {"SetOptionNoDelay", [&] { return socket.SetOptionNoDelay(true); }},
        {"GetOptionKeepAlive", [&] { return socket.GetOptionKeepAlive(on); }},
        {"SetOptionBlocking", [&] { return socket.SetOptionBlocking(false); }},
        {"GetOptionLinger", [&] { return socket.GetOptionLinger(on, seconds); }},
        {"SetOptionUserTimeout", [&] { return socket.SetOptionUserTimeout(1); }},
        {"GetOptionKeepAliveProbeCount", [&] { return socket.GetOptionKeepAliveProbeCount(value); }},
        {"GetSocketDescriptor", [&] { return socket.GetSocketDescriptor(); }},
    };
    for (const auto& [name, operation] : operations)
    {
        EXPECT_EQ(-1, operation()) << name;
    }
    const std::pair<const char*, std::function<int()>> transfers[] = {
        {"Send", [&] { return socket.Send("x", 1, error); }},
        {"SendTo", [&] { return socket.SendTo("x", 1, loopback, 1, error); }},
        {"Receive", [&] { return socket.Receive(buffer, 1, error); }},
        {"ReceiveFrom", [&] { return socket.ReceiveFrom(buffer, 1, address, port, error); }},
    };
    for (const auto& [name, transfer] : transfers)
    {
        error = SocketError::None;
        EXPECT_EQ(-1, transfer()) << name;
        EXPECT_EQ(SocketError::Any, error) << name;
    }
    error = SocketError::None;
    EXPECT_EQ(nullptr, socket.Accept(address, port, error));
    EXPECT_EQ(SocketError::Any, error);
    error = SocketError::None;
    EXPECT_FALSE(socket.Select(SelectMode::Read, microseconds(0), error));
    EXPECT_EQ(SocketError::Any, error);
    EXPECT_EQ(0, socket.Poll(PollMode::Read, milliseconds(0), error));
    EXPECT_EQ(SocketError::NotInitialized, error);
    EXPECT_TRUE(socket.IsBlocking());
}

TEST_F(NetSocketTest, TheLayerRefusesUnknownKinds)
{
    try
    {
        Socket socket(static_cast<SocketType>(3), SocketDomain::Ipv4, SocketBlockingMode::Blocking);
        FAIL() << "no exception";
    }
    catch (const Kiv::System::Ve::Exceptions::VeException& e)
    {
        EXPECT_EQ("GetPosixSocketType: Could not determine socket type, invalid value.", e.GetMessage());
    }
    try
    {
        Socket socket(SocketType::Tcp, static_cast<SocketDomain>(2), SocketBlockingMode::Blocking);
        FAIL() << "no exception";
    }
    catch (const Kiv::System::Ve::Exceptions::VeException& e)
    {
        EXPECT_EQ("GetPosixSocketDomain: Could not determine socket domain, invalid value.", e.GetMessage());
    }
}

} // namespace
