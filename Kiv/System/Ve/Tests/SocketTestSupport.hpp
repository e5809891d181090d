#pragma once

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Kiv/System/Ve/ISocketService.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

namespace Kiv::System::Ve
{

// Error values print as numbers, which is how the tables of the socket layer
// name them.
inline void PrintTo(ISocketService::SocketError error, std::ostream* out)
{
    *out << static_cast<std::int32_t>(error);
}

} // namespace Kiv::System::Ve

namespace Kiv::System::Ve::Tests
{

using SocketPointer = std::unique_ptr<ISocketService>;
using SocketType = ISocketService::SocketType;
using SocketDomain = ISocketService::SocketDomain;
using SocketBlockingMode = ISocketService::SocketBlockingMode;
using SocketError = ISocketService::SocketError;

// 127.0.0.1 as the layer passes IPv4 addresses: in network byte order.
inline std::uint32_t LoopbackAddress()
{
    return htonl(INADDR_LOOPBACK);
}

// Sockets made through the factory, as the core library makes them. Tests
// keep them in locals so that they are gone before VeTest counts the objects
// left alive.
class SocketTest : public VeTest
{
protected:
    static SocketPointer MakeSocket(SocketType type, SocketDomain domain,
                                    SocketBlockingMode mode = SocketBlockingMode::Blocking)
    {
        return SocketPointer(GetServiceFactory().CreateSocket(type, domain, mode));
    }

    // A TCP listener on a port of the system's choice on 127.0.0.1.
    static SocketPointer MakeTcpListener(std::int32_t& port)
    {
        SocketPointer listener = MakeSocket(SocketType::Stream, SocketDomain::Inet);
        port = 0;
        EXPECT_EQ(SocketError::None, listener->Bind(LoopbackAddress(), port));
        EXPECT_EQ(SocketError::None, listener->Listen(4));
        return listener;
    }

    static SocketPointer AcceptOne(ISocketService& listener)
    {
        std::uint32_t address = 0;
        std::int32_t port = 0;
        SocketError error = SocketError::Any;
        SocketPointer accepted(listener.Accept(address, port, error));
        EXPECT_EQ(SocketError::None, error);
        EXPECT_NE(nullptr, accepted);
        return accepted;
    }

    // Both ends of one loopback TCP connection.
    struct TcpConnection
    {
        SocketPointer listener;
        SocketPointer client;
        SocketPointer server;
    };

    static TcpConnection Connect()
    {
        TcpConnection connection;
        std::int32_t port = 0;
        connection.listener = MakeTcpListener(port);
        connection.client = MakeSocket(SocketType::Stream, SocketDomain::Inet);
        EXPECT_EQ(SocketError::None, connection.client->Connect(LoopbackAddress(), port));
        connection.server = AcceptOne(*connection.listener);
        return connection;
    }
};

// Runs the check in a forked child and returns its exit status (-1 when it
// did not end normally, or had not ended after two minutes: then it is
// killed, so a hanging check fails the test instead of stalling the run).
// The child reports through its exit code only.
template <class Check>
int RunInChild(Check&& check)
{
    const pid_t child = fork();
    if (child == 0)
    {
        int code = 1;
        try
        {
            code = check();
        }
        catch (...)
        {
            code = 2;
        }
        _exit(code);
    }
    if (child < 0)
    {
        return -1;
    }
    int status = 0;
    for (int waited = 0;; ++waited)
    {
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child)
        {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (ended < 0 && errno != EINTR)
        {
            return -1;
        }
        if (waited == 12000)
        {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        usleep(10000);
    }
}

} // namespace Kiv::System::Ve::Tests
