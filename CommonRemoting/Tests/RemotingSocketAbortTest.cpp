#include "CommonRemoting/IpcSettings.hpp"
#include "CommonRemoting/KivIpcSocket.hpp"
#include "CommonRemoting/KivTcpSocket.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/SocketStream.hpp"
#include "CommonRemoting/TcpSettings.hpp"
#include "CommonRemoting/Tests/RemotingLogTestBase.hpp"
#include "CommonRemoting/Tests/SocketTestSupport.hpp"
#include "CommonRemoting/Tests/WireTestSupport.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>
#include <utility>

using namespace CommonRemoting;
using namespace CommonRemoting::Tests;

namespace
{
ConnectedSockets Connect(bool tcp)
{
    if (tcp)
    {
        const TcpSettings settings(0, IpAddress::Parse("127.0.0.1"), 5, true, false, 0);
        const Url url("127.0.0.1", FreeLoopbackPort(), "tcp");
        return ConnectSockets(
            std::make_shared<KivTcpSocket>(true, settings), std::make_shared<KivTcpSocket>(true, settings), url, url);
    }
    static int counter = 0;
    const Url url("kiv-remoting-abort-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    const IpcSettings settings(url.GetHost().c_str(), 5, 0);
    return ConnectSockets(
        std::make_shared<KivIpcSocket>(true, settings), std::make_shared<KivIpcSocket>(true, settings), url, url);
}

// The first 10 bytes of a 16-byte header.
const std::uint8_t partialHeader[10] = {0x04, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00};
} // namespace

class RemotingSocketAbortTest : public RemotingLogTestBase
{
};

class RemotingSocketAbortSlowTest : public RemotingLogTestBase
{
};

// A peer that stops in the middle of a message: the reader aborts the
// connection with the receive time-out code once the time-out has passed
// since the last byte, not before and not much later. Regression: a peer
// that stopped inside a value (9 bytes end in the middle of a 16-bit field)
// was dropped only after twice the time-out, as a failed refill after a
// partial copy was ignored and the rest of the value waited once more.
TEST_F(RemotingSocketAbortSlowTest, PeerStoppingMidMessageTimesOut)
{
    constexpr int timeout = 2000;
    for (auto [tcp, sent] : {std::pair{true, 10}, std::pair{false, 10}, std::pair{true, 9}, std::pair{false, 9}})
    {
        SCOPED_TRACE(sent);
        ConnectedSockets pair = Connect(tcp);
        StreamSettings settings;
        settings.receiveTimeout = timeout;
        SocketStream stream(pair.client, settings);
        int error = 0;
        ASSERT_EQ(pair.server->Send(partialHeader, sent, error), sent);
        StreamContext context(stream, nullptr, true);
        RemotingHeader header;
        const auto start = std::chrono::steady_clock::now();
        RemotingAbort abort;
        EXPECT_FALSE(context.TryRun([&] { header.Read(context.reader, error); }, abort));
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(abort.GetResultCode(), RemotingErrorCode::ReceiveTimeout) << tcp;
        EXPECT_EQ(abort.GetKind(), RemotingAbortKind::Connection);
        EXPECT_GE(elapsed, timeout * 9 / 10) << tcp;
        EXPECT_LE(elapsed, timeout * 11 / 10) << tcp;
        const auto messages = RemotingMessages();
        EXPECT_NE(std::find(messages.begin(), messages.end(), "BinaryReader2::ReadStreamData(): timeout occurs"),
            messages.end());
    }
}

// A peer that closes in the middle of a message: the reader aborts at once
// with the closed code, answers nothing and logs no error.
TEST_F(RemotingSocketAbortTest, PeerClosingMidMessageGivesTheClosedCode)
{
    for (bool tcp : {true, false})
    {
        ConnectedSockets pair = Connect(tcp);
        StreamSettings settings;
        settings.receiveTimeout = 60000;
        SocketStream stream(pair.client, settings);
        int error = 0;
        ASSERT_EQ(pair.server->Send(partialHeader, sizeof partialHeader, error), 10);
        ASSERT_TRUE(pair.server->Shutdown());
        StreamContext context(stream, nullptr, true);
        RemotingHeader header;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(context.Run([&] { header.Read(context.reader, error); }), RemotingErrorCode::ConnectionClosed) << tcp;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << tcp;
        EXPECT_FALSE(context.IsConnectionErrorSent());
        EXPECT_TRUE(stream.IsClosed());
    }
}

// Sends to a peer that never reads end with the send time-out (the socket
// buffers fill, then every wait is bounded as receives are), not never.
TEST_F(RemotingSocketAbortSlowTest, SendToAPeerThatNeverReadsTimesOut)
{
    constexpr int timeout = 1000;
    for (bool tcp : {true, false})
    {
        SCOPED_TRACE(tcp);
        ConnectedSockets pair = Connect(tcp);
        StreamSettings settings;
        settings.sendTimeout = timeout;
        SocketStream stream(pair.client, settings);
        const std::vector<std::uint8_t> block(1 << 20, 0x55);
        const auto start = std::chrono::steady_clock::now();
        std::int32_t result = 0;
        // The kernel takes some megabytes before the peer's window is full.
        for (int i = 0; i < 256 && result >= 0; ++i)
        {
            result = stream.WriteBufferedData(block.data(), 0, static_cast<std::int32_t>(block.size()), true);
        }
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_LT(result, 0);
        EXPECT_EQ(stream.GetState(), RemotingStreamBase::Timeout);
        EXPECT_LT(elapsed, std::chrono::milliseconds(timeout * 5));
    }
}
