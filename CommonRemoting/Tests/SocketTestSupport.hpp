#pragma once

#include "CommonRemoting/RemotingSocketBase.hpp"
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
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (probe < 0 || ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        ADD_FAILURE() << "no free loopback port";
    }
    ::close(probe);
    return ntohs(address.sin_port);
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
