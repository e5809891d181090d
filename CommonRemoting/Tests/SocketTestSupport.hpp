#pragma once

#include "CommonRemoting/RemotingSocketBase.hpp"
#include "CommonRemoting/Tests/LoopbackPort.hpp"
#include "CommonRemoting/Url.hpp"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <utility>

namespace CommonRemoting::Tests
{

// A loopback TCP port that nobody listened on a moment ago (the kernel chose it).
inline int FreeLoopbackPort()
{
    const int port = TryFreeLoopbackPort();
    if (port == 0)
    {
        ADD_FAILURE() << "no free loopback port";
    }
    return port;
}

// A connected pair of transport sockets of one kind: the client, the
// listener's accepted side and the listener, which keeps the address taken.
struct ConnectedSockets
{
    std::shared_ptr<RemotingSocketBase> listener;
    std::shared_ptr<RemotingSocketBase> server;
    std::shared_ptr<RemotingSocketBase> client;
    // The peer as the listener's Accept names it.
    Url peer{"none"};
};

// Binds the listener to address, connects the client to target (the same
// address, or another name of it) and accepts; each step is expected to work.
inline ConnectedSockets ConnectSockets(std::shared_ptr<RemotingSocketBase> listener,
    std::shared_ptr<RemotingSocketBase> client, const Url& address, const Url& target)
{
    ConnectedSockets sockets;
    sockets.listener = std::move(listener);
    sockets.client = std::move(client);
    int error = -7;
    EXPECT_TRUE(sockets.listener->Bind(address, error));
    EXPECT_TRUE(sockets.listener->Listen(5, error));
    EXPECT_TRUE(sockets.client->Connect(target, error));
    EXPECT_EQ(error, RemotingSocketBase::NoError);
    sockets.server = sockets.listener->Accept(sockets.peer, error);
    EXPECT_NE(sockets.server, nullptr);
    return sockets;
}

} // namespace CommonRemoting::Tests
