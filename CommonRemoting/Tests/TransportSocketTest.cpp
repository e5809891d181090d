#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/BinaryWriter2.hpp"
#include "CommonRemoting/ClientSettings.hpp"
#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/DataPump.hpp"
#include "CommonRemoting/IpcSettings.hpp"
#include "CommonRemoting/KivIpcSocket.hpp"
#include "CommonRemoting/KivTcpSocket.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingHeader.hpp"
#include "CommonRemoting/RemotingSettings.hpp"
#include "CommonRemoting/SocketStream.hpp"
#include "CommonRemoting/StreamSettings.hpp"
#include "CommonRemoting/TcpSettings.hpp"
#include "CommonRemoting/Tests/MemoryTransportStream.hpp"
#include "CommonRemoting/Tests/SocketTestSupport.hpp"
#include "CommonRemoting/Tests/WireTestSupport.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace CommonRemoting;

namespace
{
using Bytes = std::vector<std::uint8_t>;

const TcpSettings loopbackSettings(0, IpAddress::Parse("127.0.0.1"), 5, true, false, 0);

std::string UniqueIpcName(const char* what)
{
    static int counter = 0;
    return std::string("kiv-transport-test-") + what + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

using Connection = Tests::ConnectedSockets;

Connection ConnectTcp()
{
    const Url url("127.0.0.1", Tests::FreeLoopbackPort(), "tcp");
    return Tests::ConnectSockets(std::make_shared<KivTcpSocket>(true, loopbackSettings),
        std::make_shared<KivTcpSocket>(true, loopbackSettings), url, Url("localhost", url.GetPort(), "tcp"));
}

Connection ConnectIpc()
{
    const Url url(UniqueIpcName("link"));
    const IpcSettings settings(url.GetHost().c_str(), 5, 0);
    return Tests::ConnectSockets(
        std::make_shared<KivIpcSocket>(true, settings), std::make_shared<KivIpcSocket>(true, settings), url, url);
}

using Connect = Connection (*)();
} // namespace

// Sockets come from the operating-system layer, which each test sets up afresh.
class TransportSocketTest : public Kiv::System::Ve::Tests::VeTest
{
};

TEST_F(TransportSocketTest, NativeCodesMapPerKind)
{
    KivTcpSocket tcp(true, loopbackSettings);
    KivIpcSocket ipc(true, IpcSettings("unused", 5, 0));
    // native, TCP, IPC
    const int cases[][3] = {{0, 0, 0},      {10035, 4, 4},  {10053, 1, -1}, {10054, 1, -1}, {10058, 2, 2},
                            {10060, 3, -1}, {10061, -1, 1}, {10093, 5, -1}, {10022, -1, -1}, {-1, -1, -1}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(tcp.MapErrorCode(c[0]), c[1]) << c[0];
        EXPECT_EQ(ipc.MapErrorCode(c[0]), c[2]) << c[0];
    }
    const int streamCases[][2] = {{0, 0}, {1, 1}, {2, -1}, {3, 3}, {4, 4}, {5, 5}, {6, -1}, {-1, -1}, {-2, -1}};
    for (const auto& c : streamCases)
    {
        EXPECT_EQ(SocketStream::MapErrorCode(c[0]), c[1]) << c[0];
    }
}

TEST_F(TransportSocketTest, SettingsRecords)
{
    const IpcSettings ipc("name", 7, 9);
    EXPECT_EQ(ipc.socketName, "name");
    EXPECT_EQ(ipc.connectionsBacklog, 7);
    EXPECT_EQ(ipc.sessionTimeout, 9);
    EXPECT_EQ(IpcSettings(nullptr, 5, 0).socketName, "");

    const TcpSettings tcp(41120, IpAddress::Parse("127.0.0.1"), 5, true, false, 0);
    EXPECT_EQ(tcp.port, 41120);
    EXPECT_EQ(tcp.ipAddress.ToString(), "127.0.0.1");
    EXPECT_TRUE(tcp.socketNoDelay);
    EXPECT_FALSE(tcp.encrypted);
    EXPECT_TRUE(tcp.interfaceName.empty() && tcp.endPointText.empty() && tcp.identityStore.empty());

    EXPECT_EQ(ClientSettings(250).connectTimeout, 250);
    EXPECT_TRUE(ClientSettings(250).trustStore.empty());
    EXPECT_EQ(RemotingSettings::clientSettings.connectTimeout, 3000);
    EXPECT_TRUE(RemotingSettings::HasIpcSupport);
    const RemotingSettings remoting;
    EXPECT_EQ(remoting.idleTime, 5);
    EXPECT_EQ(remoting.waitTime, 1);

    const StreamSettings stream;
    EXPECT_EQ(stream.sendTimeout, 5000);
    EXPECT_EQ(stream.receiveTimeout, 5000);
    EXPECT_EQ(stream.readBufferSize, 256u);
    EXPECT_EQ(stream.writeBufferSize, 256u);
}

TEST_F(TransportSocketTest, TcpHostMustBeAnAddress)
{
    KivTcpSocket socket(true, loopbackSettings);
    int error = 42;
    try
    {
        socket.Connect(Url("example.org", 80, "tcp"), error);
        FAIL() << "no exception";
    }
    catch (const CommonRemotingException& e)
    {
        EXPECT_EQ(e.GetMessage(), "Invalid IpAddress occurs: example.org");
    }
    EXPECT_THROW(socket.Bind(Url("host", 80, "tcp"), error), CommonRemotingException);
    EXPECT_EQ(error, 42);
    EXPECT_EQ(socket.GetLastNativeError(), 0);
}

TEST_F(TransportSocketTest, AcceptNamesThePeer)
{
    Connection tcp = ConnectTcp();
    EXPECT_EQ(tcp.peer.GetScheme(), "tcp");
    EXPECT_EQ(tcp.peer.GetHost(), "127.0.0.1");
    EXPECT_GT(tcp.peer.GetPort(), 0);
    EXPECT_TRUE(tcp.server->IsConnected());
    EXPECT_TRUE(tcp.client->IsConnected());

    Connection ipc = ConnectIpc();
    EXPECT_EQ(ipc.peer.GetScheme(), "ipc");
    EXPECT_EQ(ipc.peer.GetHost(), "<unknown>");
    EXPECT_EQ(ipc.peer.GetPort(), -1);
    EXPECT_EQ(ipc.server->GetLastError(), 0);
}

TEST_F(TransportSocketTest, ShutdownCloseAndPollAfterShutdown)
{
    for (Connect connect : {&ConnectTcp, &ConnectIpc})
    {
        Connection c = connect();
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
        EXPECT_EQ(c.client->GetLastError(), 0);

        // The peer sees the orderly end.
        std::uint8_t byte = 0;
        EXPECT_EQ(c.server->Receive(&byte, 1, error), 0);

        // Close of a socket that was never shut down shuts it down first.
        auto* server = c.server.get();
        if (auto* tcp = dynamic_cast<KivTcpSocket*>(server))
        {
            tcp->Close();
            tcp->Close();
        }
        else
        {
            auto& ipc = dynamic_cast<KivIpcSocket&>(*server);
            ipc.Close();
            ipc.Close();
        }
        EXPECT_TRUE(server->IsDown());
        EXPECT_TRUE(server->IsClosed());
    }
}

TEST_F(TransportSocketTest, BadLengthsAreErrorsNotCrashes)
{
    for (Connect connect : {&ConnectTcp, &ConnectIpc})
    {
        Connection c = connect();
        std::uint8_t byte = 0;
        int error = 0;
        EXPECT_EQ(c.client->Send(&byte, -1, error), -1);
        EXPECT_EQ(error, RemotingSocketBase::OtherError);
        EXPECT_EQ(c.client->Receive(&byte, -5, error), -1);
        EXPECT_EQ(error, RemotingSocketBase::OtherError);
    }
}

TEST_F(TransportSocketTest, StreamWithoutSocketFailsEveryCall)
{
    SocketStream stream(nullptr, StreamSettings{});
    EXPECT_EQ(stream.GetState(), 5);
    std::uint8_t bytes[4] = {};
    EXPECT_EQ(stream.ReceiveData(bytes, 0, 4, true), -1);
    EXPECT_EQ(stream.SendData(bytes, 0, 4, true), -1);
    EXPECT_FALSE(stream.HasData(0));
    EXPECT_EQ(stream.GetState(), 5);
}

// Pins the fault that every socket blocked in its receive, so that a silent peer
// held the stream for ever instead of ending in the receive time-out.
TEST_F(TransportSocketTest, ReceiveFromSilentPeerTimesOut)
{
    for (Connect connect : {&ConnectTcp, &ConnectIpc})
    {
        Connection c = connect();
        StreamSettings settings;
        settings.receiveTimeout = 150;
        SocketStream stream(c.client, settings);
        std::uint8_t bytes[8] = {};
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(stream.ReadData(bytes, 0, 8, true), -1);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(stream.GetState(), RemotingStreamBase::Timeout);
        EXPECT_EQ(stream.GetLastReceiveError(), RemotingErrorCode::ReceiveTimeout);
        EXPECT_GE(elapsed, std::chrono::milliseconds(149));
        EXPECT_FALSE(stream.HasData(0));
    }
}

TEST_F(TransportSocketTest, StreamSeesPeerCloseAndLocalShutdown)
{
    for (Connect connect : {&ConnectTcp, &ConnectIpc})
    {
        Connection c = connect();
        SocketStream stream(c.client, StreamSettings{});
        c.server->Shutdown();
        std::uint8_t bytes[4] = {};
        EXPECT_EQ(stream.ReadData(bytes, 0, 4, true), 0);
        EXPECT_EQ(stream.GetState(), RemotingStreamBase::ClosedByPeer);
        EXPECT_TRUE(c.client->IsDown());
        EXPECT_EQ(stream.ReadData(bytes, 0, 4, true), -1);
    }
}

// A request framed as a datagram goes out through the client's stream, the
// server copies it chunk by chunk with the data pump and sends the copy back,
// and the client reads it back whole: larger than both buffers, so direct chunks are crossed too.
TEST_F(TransportSocketTest, DatagramRoundTripThroughDataPump)
{
    for (Connect connect : {&ConnectTcp, &ConnectIpc})
    {
        Connection c = connect();
        StreamSettings settings;
        settings.sendTimeout = 20000;
        settings.receiveTimeout = 20000;
        Bytes request(300000);
        for (std::size_t i = 0; i < request.size(); ++i)
        {
            request[i] = static_cast<std::uint8_t>(i * 31 + 7);
        }

        // The server takes the whole request before it answers: a peer that
        // answered while the request still arrived could fill both directions.
        std::thread server([&] {
            ::pthread_setname_np(::pthread_self(), "EchoServer");
            SocketStream stream(c.server, settings);
            stream.SetDatagramming(true);
            Tests::MemoryTransportStream copy;
            copy.SetDatagramming(true);
            RemotingHeader header;
            Tests::StreamContext readContext(stream, &header, false);
            Tests::StreamContext writeContext(copy, &header, false);
            DataPump pump(readContext.reader, writeContext.writer);
            try
            {
                pump.PumpDatagramRequest(true);
            }
            catch (const RemotingAbort& e)
            {
                ADD_FAILURE() << "abort " << std::hex << e.GetErrorCode();
            }
            const Bytes framed = copy.Sent();
            SocketStream answer(c.server, settings);
            EXPECT_EQ(answer.WriteBufferedData(framed.data(), 0, static_cast<std::int32_t>(framed.size()), true),
                      static_cast<std::int32_t>(framed.size()));
            EXPECT_TRUE(answer.Flush(false));
        });

        SocketStream stream(c.client, settings);
        stream.SetDatagramming(true);
        ASSERT_EQ(stream.WriteBufferedData(request.data(), 0, 10, true), 10);
        ASSERT_EQ(stream.WriteBufferedData(request.data(), 10, static_cast<std::int32_t>(request.size()) - 10, true),
                  static_cast<std::int32_t>(request.size()) - 10);
        ASSERT_TRUE(stream.Flush(true));

        Bytes answer(request.size());
        std::size_t got = 0;
        while (got < answer.size())
        {
            const std::int32_t result =
                stream.ReadData(answer.data(), static_cast<std::int32_t>(got),
                                static_cast<std::int32_t>(answer.size() - got), true);
            ASSERT_GT(result, 0) << "state " << stream.GetState();
            got += static_cast<std::size_t>(result);
        }
        EXPECT_TRUE(stream.ReadDatagramEndTag());
        server.join();
        EXPECT_EQ(answer, request);
    }
}
