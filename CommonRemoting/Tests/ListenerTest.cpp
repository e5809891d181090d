#include "CommonRemoting/IpcListener.hpp"
#include "CommonRemoting/IpcSettings.hpp"
#include "CommonRemoting/KivIpcSocket.hpp"
#include "CommonRemoting/KivTcpSocket.hpp"
#include "CommonRemoting/RemotingStreamBase.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "CommonRemoting/SocketEndPoint.hpp"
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
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

using namespace CommonRemoting;
using namespace CommonRemoting::Tests;

namespace
{
std::string UniqueIpcName(const char* what)
{
    static int counter = 0;
    return std::string("kiv-listener-test-") + what + "-" + std::to_string(::getpid()) + "-" +
        std::to_string(++counter);
}

// The names of the threads of this process as the kernel keeps them (cut to 15 characters).
std::vector<std::string> ThreadNames()
{
    std::vector<std::string> names;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        names.push_back(name);
    }
    return names;
}

bool HasThread(const std::string& name)
{
    const auto names = ThreadNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

ChannelInfo IpcInfo(const std::string& name)
{
    return ChannelInfo(ChannelKind::Ipc, "ipc://" + name, false, false, 0);
}

// The server's end of a fresh local connection, as a listener would make it, and the client.
struct EndPointPair
{
    std::shared_ptr<RemotingSocketBase> listening;
    std::shared_ptr<RemotingSocketBase> client;
    std::shared_ptr<SocketEndPoint> endPoint;
};

EndPointPair ConnectEndPoint(const ServerSettings& settings, std::int32_t sessionTimeout)
{
    EndPointPair pair;
    const Url url(UniqueIpcName("endpoint"));
    const IpcSettings ipc(url.GetHost().c_str(), 5, 0);
    int error = 0;
    pair.listening = std::make_shared<KivIpcSocket>(true, ipc);
    EXPECT_TRUE(pair.listening->Bind(url, error));
    EXPECT_TRUE(pair.listening->Listen(5, error));
    pair.client = std::make_shared<KivIpcSocket>(true, ipc);
    EXPECT_TRUE(pair.client->Connect(url, error));
    Url peer("none");
    auto accepted = pair.listening->Accept(peer, error);
    EXPECT_NE(accepted, nullptr);
    pair.endPoint = std::make_shared<SocketEndPoint>(peer, sessionTimeout, settings, accepted, IpcInfo(url.GetHost()));
    return pair;
}
} // namespace

class ListenerTest : public RemotingLogTestBase
{
protected:
    ServerSettings settings;
};

// Regression: WaitForData looked only at the socket, so a request that had
// arrived together with the previous one stalled until the session time-out.
TEST_F(ListenerTest, EndPointReportsBufferedRequestAtOnce)
{
    EndPointPair pair = ConnectEndPoint(this->settings, 60000);
    int error = 0;
    const std::uint8_t twoRequests[] = {'a', 'b'};
    ASSERT_EQ(pair.client->Send(twoRequests, 2, error), 2);
    ASSERT_TRUE(pair.endPoint->WaitForData());
    std::uint8_t first = 0;
    ASSERT_EQ(pair.endPoint->GetInputStream()->ReadData(&first, 0, 1, true), 1);
    EXPECT_EQ(first, 'a');
    ASSERT_EQ(pair.endPoint->GetStream().GetBufferedReceiveCount(), 1);

    auto wait = std::async(std::launch::async, [&] { return pair.endPoint->WaitForData(); });
    ASSERT_EQ(wait.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the buffered request waits for the socket";
    EXPECT_TRUE(wait.get());
}

TEST_F(ListenerTest, EndPointWaitEndsByTimeoutOrByCloseFromAnotherThread)
{
    EndPointPair timed = ConnectEndPoint(this->settings, 50);
    EXPECT_EQ(timed.endPoint->GetTimeout(), 50);
    EXPECT_FALSE(timed.endPoint->WaitForData());
    EXPECT_EQ(timed.endPoint->GetInputStream()->GetState(), RemotingStreamBase::Timeout);
    EXPECT_FALSE(timed.endPoint->IsClosed());

    // Session time-out 0 (the IPC default): no limit; only the close ends the wait.
    EndPointPair unlimited = ConnectEndPoint(this->settings, 0);
    EXPECT_EQ(unlimited.endPoint->GetTimeout(), -1);
    auto wait = std::async(std::launch::async, [&] { return unlimited.endPoint->WaitForData(); });
    EXPECT_EQ(wait.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    unlimited.endPoint->Close(false);
    ASSERT_EQ(wait.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_FALSE(wait.get());
    EXPECT_TRUE(unlimited.endPoint->IsClosed());
    // Closed: answered without touching the socket.
    EXPECT_FALSE(unlimited.endPoint->WaitForData());
    unlimited.endPoint->Close(false);
    unlimited.endPoint->Close(true);
    EXPECT_TRUE(unlimited.endPoint->IsClosed());

    // The peer sees the end of the connection.
    int error = 0;
    EXPECT_TRUE(unlimited.client->WaitUntilReady(false, 10000));
    std::uint8_t byte = 0;
    EXPECT_LE(unlimited.client->Receive(&byte, 1, error), 0);
}

TEST_F(ListenerTest, IpcListenerStopReleasesBlockedAccept)
{
    const std::string name = UniqueIpcName("accept");
    IpcListener listener(IpcSettings(name.c_str(), 5, 0), this->settings, IpcInfo(name), nullptr);
    EXPECT_FALSE(listener.HasError());
    ASSERT_TRUE(listener.Start());
    EXPECT_TRUE(WaitUntil([] { return HasThread("RscListener@ipc"); }));
    // Give the thread time to block in the accept call.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    // Without a server an accepted connection is dropped: the peer sees its end.
    KivIpcSocket client(true, IpcSettings(name.c_str(), 5, 0));
    int error = 0;
    ASSERT_TRUE(client.Connect(Url(name), error));
    EXPECT_TRUE(client.WaitUntilReady(false, 10000));
    std::uint8_t byte = 0;
    EXPECT_LE(client.Receive(&byte, 1, error), 0);

    auto stop = std::async(std::launch::async, [&] { listener.Stop(); });
    ASSERT_EQ(stop.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "Stop hangs in the accept";
    EXPECT_TRUE(listener.IsStopRequested());
    EXPECT_FALSE(listener.GetThread()->IsStarted());
    EXPECT_TRUE(listener.GetChannelInfo().GetAddress() == "ipc://" + name);
    const auto messages = RemotingMessages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Start listening on IPC " + name), messages.end());

    // The stopped listener's socket is down: a new start makes a new one and binds the name again.
    ASSERT_TRUE(listener.Start());
    KivIpcSocket again(true, IpcSettings(name.c_str(), 5, 0));
    EXPECT_TRUE(again.Connect(Url(name), error));
    listener.Stop();
}

TEST_F(ListenerTest, IpcListenerThatCannotBindReportsIt)
{
    const std::string name = UniqueIpcName("twice");
    IpcListener first(IpcSettings(name.c_str(), 5, 0), this->settings, IpcInfo(name), nullptr);
    IpcListener second(IpcSettings(name.c_str(), 5, 0), this->settings, IpcInfo(name), nullptr);
    ASSERT_TRUE(first.Start());
    EXPECT_FALSE(second.Start());
    EXPECT_TRUE(second.HasError());
    EXPECT_FALSE(second.GetThread()->IsStarted());
    const auto messages = RemotingMessages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Could not bind IpcListener to address '" + name + "'"),
        messages.end());
    // Only a new socket clears the error.
    EXPECT_FALSE(second.Start());
    first.Stop();
    second.Stop();
}

TEST_F(ListenerTest, TcpListenerBindsTheConfiguredAddressOnly)
{
    const int port = FreeLoopbackPort();
    const TcpSettings tcp(port, IpAddress::Parse("127.0.0.1"), 5, true, false, 0);
    const ChannelInfo info(ChannelKind::Tcp, "tcp://localhost:" + std::to_string(port), false, false, 0);
    TcpListener listener(tcp, this->settings, info, nullptr);
    ASSERT_TRUE(listener.Start());
    EXPECT_TRUE(WaitUntil([] { return HasThread("RscListener@tcp"); }));

    int error = 0;
    KivTcpSocket onConfigured(true, tcp);
    EXPECT_TRUE(onConfigured.Connect(Url("127.0.0.1", port, "tcp"), error));
    // Another address of the same machine is not opened.
    KivTcpSocket onOther(true, tcp);
    EXPECT_FALSE(onOther.Connect(Url("127.0.0.2", port, "tcp"), error));

    listener.Stop();
    EXPECT_FALSE(listener.GetThread()->IsStarted());
    // A TCP listener keeps its shut-down socket: it does not start again.
    EXPECT_FALSE(listener.Start());
}

TEST_F(ListenerTest, ListenerWithoutSocketDoesNotStart)
{
    // An encrypted listener whose identity store does not exist gets no socket.
    TcpSettings tls(FreeLoopbackPort(), IpAddress::Parse("127.0.0.1"), 5, true, true, 0);
    tls.identityStore = "no-such-identity";
    TcpListener listener(tls, this->settings, ChannelInfo(ChannelKind::Tcp, "tls://x", true, false, 0), nullptr);
    EXPECT_TRUE(listener.HasError());
    EXPECT_EQ(listener.GetLastError(), RemotingSocketBase::NotInitialized);
    EXPECT_FALSE(listener.Start());
    EXPECT_FALSE(listener.GetThread()->IsStarted());
    listener.Stop();

    // A port the address form refuses cannot be bound either.
    TcpSettings noPort(0, IpAddress::Parse("127.0.0.1"), 5, true, false, 0);
    TcpListener unbound(noPort, this->settings, ChannelInfo(ChannelKind::Tcp, "tcp://x", false, false, 0), nullptr);
    EXPECT_FALSE(unbound.Start());
    EXPECT_TRUE(unbound.HasError());
}
