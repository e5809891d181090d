#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/ISocketService.hpp"
#include "Kiv/System/Ve/Internal/Linux/SocketService.hpp"
#include "Kiv/System/Ve/Tests/SocketTestSupport.hpp"

namespace Kiv::System::Ve::Tests
{
namespace
{

using Internal::Linux::SocketService;
using PollMode = ISocketService::PollMode;
using SelectMode = ISocketService::SelectMode;
using ShutdownMode = ISocketService::ShutdownMode;
using SocketOptionName = ISocketService::SocketOptionName;

constexpr std::uint32_t withoutLimit = 0xFFFFFFFFu;
constexpr std::uint32_t generousMs = 30000;
constexpr std::uint32_t generousUs = 30000000;

std::int32_t BoundPort(int descriptor)
{
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    EXPECT_EQ(0, getsockname(descriptor, reinterpret_cast<sockaddr*>(&bound), &length));
    return ntohs(bound.sin_port);
}

TEST(SocketServiceTranslateErrorTest, MapsEveryListedErrorAndNothingElse)
{
    const struct
    {
        int errorNumber;
        std::int32_t expected;
    } cases[] = {
        {0, 0},
        {EINTR, 10004},
        {EINVAL, 10022},
        {EAGAIN, 10035},
        {EINPROGRESS, 10036},
        {EALREADY, 10037},
        {EDESTADDRREQ, 10039},
        {EMSGSIZE, 10040},
        {ENOPROTOOPT, 10042},
        {EOPNOTSUPP, 10045},
        {EAFNOSUPPORT, 10047},
        {EADDRINUSE, 10048},
        {EADDRNOTAVAIL, 10049},
        {ECONNABORTED, 10053},
        {ECONNRESET, 10054},
        {ENOBUFS, 10055},
        {EISCONN, 10056},
        {ENOTCONN, 10057},
        {EPIPE, 10057},
        {ESHUTDOWN, 10058},
        {ETIMEDOUT, 10060},
        {ECONNREFUSED, 10061},
        {EHOSTDOWN, 10064},
        {EHOSTUNREACH, 10065},
        {EBADF, -1},
        {ENOENT, -1},
        {ENOTSOCK, -1},
        {EACCES, -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.expected, static_cast<std::int32_t>(SocketService::TranslateError(c.errorNumber)))
            << "errno " << c.errorNumber;
    }
}

using SocketServiceTest = SocketTest;

TEST_F(SocketServiceTest, IsARegisteredSocketServiceObjectAndSoIsAnAcceptedConnection)
{
    TcpConnection connection = Connect();
    auto* object = dynamic_cast<IServiceObject*>(connection.server.get());
    ASSERT_NE(nullptr, object);
    EXPECT_EQ("SocketService", object->GetObjectName().GetStdString());
    EXPECT_EQ(ServiceType::Socket, object->GetServiceType());
    EXPECT_EQ(3u, GetServiceFactory().GetStatistics().GetNumOfObjectsCreated());
}

TEST_F(SocketServiceTest, ConstructionRefusesUnknownTypeOrDomainAndLeavesNoObject)
{
    const struct
    {
        std::uint32_t type;
        std::uint32_t domain;
        const char* message;
    } cases[] = {
        {7, 1, "GetPosixSocketType: Could not determine socket type, invalid value."},
        {0, 3, "GetPosixSocketType: Could not determine socket type, invalid value."},
        {1, 2, "GetPosixSocketDomain: Could not determine socket domain, invalid value."},
        {2, 10, "GetPosixSocketDomain: Could not determine socket domain, invalid value."},
    };
    for (const auto& c : cases)
    {
        try
        {
            MakeSocket(static_cast<SocketType>(c.type), static_cast<SocketDomain>(c.domain));
            ADD_FAILURE() << "no exception for type " << c.type << ", domain " << c.domain;
        }
        catch (const Exceptions::VeException& e)
        {
            EXPECT_EQ(c.message, e.GetMessage().GetStdString());
        }
        EXPECT_EQ(0u, GetServiceFactory().GetStatistics().GetNumOfObjectsCreated());
    }
    EXPECT_THROW(GetServiceFactory().CreateSocket(nullptr), Exceptions::VeException);
}

TEST_F(SocketServiceTest, WrapsAnExistingDescriptorAndClosesItWhenDestroyed)
{
    int pair[2] = {-1, -1};
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, pair));
    {
        SocketPointer wrapped(GetServiceFactory().CreateSocket(&pair[0]));
        EXPECT_EQ(pair[0], wrapped->GetSocketDescriptor());
        SocketError error = SocketError::Any;
        EXPECT_EQ(3, wrapped->Send("abc", 3, error));
        EXPECT_EQ(SocketError::None, error);
    }
    EXPECT_EQ(-1, fcntl(pair[0], F_GETFD));
    char received[3] = {};
    EXPECT_EQ(3, recv(pair[1], received, sizeof received, 0));
    close(pair[1]);
}

TEST_F(SocketServiceTest, BindWithPortZeroWritesBackThePortTheSystemChose)
{
    SocketPointer tcp = MakeSocket(SocketType::Stream, SocketDomain::Inet);
    SocketPointer udp = MakeSocket(SocketType::Datagram, SocketDomain::Inet);
    for (ISocketService* socket : {tcp.get(), udp.get()})
    {
        std::int32_t port = 0;
        ASSERT_EQ(SocketError::None, socket->Bind(LoopbackAddress(), port));
        EXPECT_NE(0, port);
        EXPECT_EQ(BoundPort(socket->GetSocketDescriptor()), port);
    }
}

TEST_F(SocketServiceTest, PortOutsideZeroTo65535IsRefusedWithoutTouchingTheSocket)
{
    SocketPointer tcp = MakeSocket(SocketType::Stream, SocketDomain::Inet);
    SocketPointer udp = MakeSocket(SocketType::Datagram, SocketDomain::Inet);
    for (std::int32_t badPort : {-1, 65536, 70000})
    {
        std::int32_t port = badPort;
        EXPECT_EQ(SocketError::InvalidArgument, tcp->Bind(LoopbackAddress(), port)) << badPort;
        EXPECT_EQ(badPort, port);
        EXPECT_EQ(SocketError::InvalidArgument, tcp->Connect(LoopbackAddress(), badPort)) << badPort;
        SocketError error = SocketError::None;
        EXPECT_EQ(-1, udp->SendTo("x", 1, error, LoopbackAddress(), badPort));
        EXPECT_EQ(SocketError::InvalidArgument, error) << badPort;
    }
    // Nothing was bound: the refused calls made no system call.
    EXPECT_EQ(0, BoundPort(tcp->GetSocketDescriptor()));
    EXPECT_EQ(0, BoundPort(udp->GetSocketDescriptor()));
}

TEST_F(SocketServiceTest, TcpConnectionCarriesDataBothWaysAndAcceptReportsThePeer)
{
    std::int32_t port = 0;
    SocketPointer listener = MakeTcpListener(port);
    SocketPointer client = MakeSocket(SocketType::Stream, SocketDomain::Inet);
    ASSERT_EQ(SocketError::None, client->Connect(LoopbackAddress(), port));

    std::uint32_t peerAddress = 0;
    std::int32_t peerPort = 0;
    SocketError error = SocketError::Any;
    SocketPointer server(listener->Accept(peerAddress, peerPort, error));
    ASSERT_NE(nullptr, server);
    EXPECT_EQ(SocketError::None, error);
    EXPECT_EQ(LoopbackAddress(), peerAddress);
    EXPECT_EQ(BoundPort(client->GetSocketDescriptor()), peerPort);

    const std::string request(64, 'q');
    EXPECT_EQ(64, client->Send(request.data(), 64, error));
    EXPECT_EQ(SocketError::None, error);
    std::string received(64, '\0');
    EXPECT_EQ(64, server->Recv(received.data(), 64, error));
    EXPECT_EQ(request, received);
    EXPECT_EQ(2, server->Send("ok", 2, error));
    char reply[2] = {};
    EXPECT_EQ(2, client->Recv(reply, 2, error));
    EXPECT_EQ(0, std::memcmp(reply, "ok", 2));
}

TEST_F(SocketServiceTest, NonBlockingConnectIsInProgressThenTheWaitsReportItWritable)
{
    std::int32_t port = 0;
    SocketPointer listener = MakeTcpListener(port);
    SocketPointer client = MakeSocket(SocketType::Stream, SocketDomain::Inet, SocketBlockingMode::NonBlocking);
    EXPECT_EQ(SocketError::InProgress, client->Connect(LoopbackAddress(), port));

    SocketError error = SocketError::Any;
    EXPECT_EQ(1, client->Select(SelectMode::Write, generousUs, error));
    EXPECT_EQ(SocketError::None, error);
    EXPECT_EQ(1, client->Poll(PollMode::Output, generousMs, error));
    EXPECT_EQ(SocketError::None, error);
    SocketPointer server = AcceptOne(*listener);

    char buffer[4];
    EXPECT_EQ(-1, client->Recv(buffer, sizeof buffer, error));
    EXPECT_EQ(SocketError::WouldBlock, error);
}

TEST_F(SocketServiceTest, WaitsReportDataTimeoutAndBadModes)
{
    TcpConnection connection = Connect();
    SocketError error = SocketError::Any;

    EXPECT_EQ(0, connection.server->Poll(PollMode::Input, 1, error));
    EXPECT_EQ(SocketError::TimedOut, error);
    error = SocketError::Any;
    EXPECT_EQ(0, connection.server->Select(SelectMode::Read, 1000, error));
    EXPECT_EQ(SocketError::None, error);
    // A mode for neither direction only waits out the time.
    error = SocketError::Any;
    EXPECT_EQ(0, connection.server->Select(static_cast<SelectMode>(2), 1000, error));
    EXPECT_EQ(SocketError::None, error);

    for (std::uint32_t badMode : {0u, 5u, 100u})
    {
        EXPECT_EQ(-1, connection.server->Poll(static_cast<PollMode>(badMode), 0, error));
        EXPECT_EQ(SocketError::InvalidArgument, error) << badMode;
    }

    ASSERT_EQ(1, connection.client->Send("d", 1, error));
    for (PollMode mode : {PollMode::Input, PollMode::Readable})
    {
        EXPECT_EQ(1, connection.server->Poll(mode, generousMs, error));
        EXPECT_EQ(SocketError::None, error);
    }
    for (SelectMode mode : {SelectMode::Read, SelectMode::ReadReady, SelectMode::Write, SelectMode::WriteReady})
    {
        EXPECT_EQ(1, connection.server->Select(mode, generousUs, error));
        EXPECT_EQ(SocketError::None, error);
    }
}

TEST_F(SocketServiceTest, PeerCloseShutdownAndCloseGiveTheirCodes)
{
    TcpConnection connection = Connect();
    SocketError error = SocketError::None;

    // The peer's orderly close: readable, and the peek finds the end.
    connection.client.reset();
    EXPECT_EQ(1, connection.server->Poll(PollMode::Input, generousMs, error));
    EXPECT_EQ(SocketError::ConnectionReset, error);

    // After our own shutdown a readable socket reports the shutdown instead.
    EXPECT_EQ(SocketError::None, connection.server->Shutdown());
    EXPECT_EQ(1, connection.server->Poll(PollMode::Input, generousMs, error));
    EXPECT_EQ(SocketError::Shutdown, error);

    EXPECT_EQ(SocketError::None, connection.server->Close());
    EXPECT_EQ(-1, connection.server->GetSocketDescriptor());
    EXPECT_EQ(-1, connection.server->Poll(PollMode::Input, 0, error));
    EXPECT_EQ(SocketError::NotSocket, error);
    EXPECT_EQ(-1, connection.server->Select(SelectMode::Read, 0, error));
    EXPECT_EQ(SocketError::NotSocket, error);
    EXPECT_EQ(SocketError::None, connection.server->Close());
}

TEST_F(SocketServiceTest, ShutdownOfOneDirectionIsPassedOn)
{
    TcpConnection connection = Connect();
    SocketError error = SocketError::None;
    EXPECT_EQ(SocketError::None, connection.client->Shutdown(ShutdownMode::Send));
    char byte = 0;
    EXPECT_EQ(0, connection.server->Recv(&byte, 1, error));
    EXPECT_EQ(SocketError::None, error);
    // The other direction still works.
    EXPECT_EQ(1, connection.server->Send("r", 1, error));
    EXPECT_EQ(1, connection.client->Recv(&byte, 1, error));
}

TEST_F(SocketServiceTest, SendToAClosedPeerFailsWithAnErrorInsteadOfEndingTheProcess)
{
    TcpConnection connection = Connect();
    connection.server.reset();
    SocketError error = SocketError::None;
    std::int32_t sent = 0;
    // The first send may still be taken; the peer's reset makes a later one
    // fail (with the broken-pipe signal unless it is suppressed).
    for (int attempt = 0; attempt < 1000 && sent >= 0; ++attempt)
    {
        sent = connection.client->Send("x", 1, error);
        if (sent >= 0)
        {
            SocketError ignored = SocketError::None;
            connection.client->Poll(PollMode::Input, 10, ignored);
        }
    }
    EXPECT_EQ(-1, sent);
    EXPECT_TRUE(error == SocketError::NotConnected || error == SocketError::ConnectionReset)
        << static_cast<std::int32_t>(error);
}

TEST_F(SocketServiceTest, OptionsReadBackWhatWasSetAndUnknownOptionsMakeNoCall)
{
    TcpConnection connection = Connect();
    ISocketService& socket = *connection.client;

    int value = 1;
    std::uint32_t length = sizeof value;
    EXPECT_EQ(SocketError::Any, socket.SetSockOpt(static_cast<SocketOptionName>(64), &value, length));
    EXPECT_EQ(SocketError::Any, socket.GetSockOpt(static_cast<SocketOptionName>(64), &value, length));
    EXPECT_EQ(1, value);

    EXPECT_EQ(SocketError::None, socket.SetSockOpt(SocketOptionName::NoDelay, &value, length));
    value = 0;
    EXPECT_EQ(SocketError::None, socket.GetSockOpt(SocketOptionName::NoDelay, &value, length));
    EXPECT_EQ(1, value);

    std::uint32_t userTimeout = 0;
    EXPECT_EQ(SocketError::None, socket.SetOptionUserTimeout(12345));
    EXPECT_EQ(SocketError::None, socket.GetOptionUserTimeout(userTimeout));
    EXPECT_EQ(12345u, userTimeout);

    const struct
    {
        SocketError (ISocketService::*set)(std::int32_t);
        SocketError (ISocketService::*get)(std::int32_t&);
        std::int32_t value;
    } integerOptions[] = {
        {&ISocketService::SetOptionKeepAliveIdleTime, &ISocketService::GetOptionKeepAliveIdleTime, 77},
        {&ISocketService::SetOptionKeepAliveProbeInterval, &ISocketService::GetOptionKeepAliveProbeInterval, 9},
        {&ISocketService::SetOptionKeepAliveProbeCount, &ISocketService::GetOptionKeepAliveProbeCount, 4},
    };
    for (const auto& option : integerOptions)
    {
        std::int32_t read = 0;
        EXPECT_EQ(SocketError::None, (socket.*option.set)(option.value));
        EXPECT_EQ(SocketError::None, (socket.*option.get)(read));
        EXPECT_EQ(option.value, read);
    }
    // The kernel refuses a keep-alive count of 0; the error comes back.
    EXPECT_EQ(SocketError::InvalidArgument, socket.SetOptionKeepAliveProbeCount(0));

    bool on = false;
    std::uint32_t seconds = 0;
    EXPECT_EQ(SocketError::None, socket.SetOptionLinger(true, 5));
    EXPECT_EQ(SocketError::None, socket.GetOptionLinger(on, seconds));
    EXPECT_TRUE(on);
    EXPECT_EQ(5u, seconds);
    EXPECT_EQ(SocketError::None, socket.SetOptionLinger(false, 0));
    EXPECT_EQ(SocketError::None, socket.GetOptionLinger(on, seconds));
    EXPECT_FALSE(on);
}

TEST_F(SocketServiceTest, BlockingModeCanBeSwitchedBothWays)
{
    TcpConnection connection = Connect();
    SocketError error = SocketError::None;
    char byte = 0;
    ASSERT_EQ(SocketError::None, connection.server->SetOptionBlocking(false));
    EXPECT_EQ(-1, connection.server->Recv(&byte, 1, error));
    EXPECT_EQ(SocketError::WouldBlock, error);
    ASSERT_EQ(SocketError::None, connection.server->SetOptionBlocking(true));
    EXPECT_EQ(0, fcntl(connection.server->GetSocketDescriptor(), F_GETFL) & O_NONBLOCK);
}

TEST_F(SocketServiceTest, DatagramsCarryTheirSender)
{
    SocketPointer receiver = MakeSocket(SocketType::Datagram, SocketDomain::Inet);
    SocketPointer sender = MakeSocket(SocketType::Datagram, SocketDomain::Inet);
    std::int32_t receiverPort = 0;
    std::int32_t senderPort = 0;
    ASSERT_EQ(SocketError::None, receiver->Bind(LoopbackAddress(), receiverPort));
    ASSERT_EQ(SocketError::None, sender->Bind(LoopbackAddress(), senderPort));

    SocketError error = SocketError::Any;
    EXPECT_EQ(5, sender->SendTo("hello", 5, error, LoopbackAddress(), receiverPort));
    EXPECT_EQ(SocketError::None, error);
    char buffer[16] = {};
    std::uint32_t from = 0;
    std::int32_t fromPort = 0;
    EXPECT_EQ(5, receiver->RecvFrom(buffer, sizeof buffer, error, from, fromPort));
    EXPECT_EQ(SocketError::None, error);
    EXPECT_STREQ("hello", buffer);
    EXPECT_EQ(LoopbackAddress(), from);
    EXPECT_EQ(senderPort, fromPort);
}

// Regression: an empty datagram is a message, not a closed connection; the
// readiness check used to report it as a connection reset, so anyone could
// make a datagram socket look broken by sending zero bytes to it.
TEST_F(SocketServiceTest, AnEmptyDatagramIsReportedAsReadableNotAsAReset)
{
    SocketPointer receiver = MakeSocket(SocketType::Datagram, SocketDomain::Inet);
    SocketPointer sender = MakeSocket(SocketType::Datagram, SocketDomain::Inet);
    std::int32_t port = 0;
    ASSERT_EQ(SocketError::None, receiver->Bind(LoopbackAddress(), port));
    SocketError error = SocketError::Any;
    ASSERT_EQ(0, sender->SendTo("", 0, error, LoopbackAddress(), port));

    EXPECT_EQ(1, receiver->Poll(PollMode::Input, generousMs, error));
    EXPECT_EQ(SocketError::None, error);
    char buffer[4];
    std::uint32_t from = 0;
    std::int32_t fromPort = 0;
    EXPECT_EQ(0, receiver->RecvFrom(buffer, sizeof buffer, error, from, fromPort));
    EXPECT_EQ(SocketError::None, error);
}

TEST_F(SocketServiceTest, AShutdownWakesAThreadWaitingWithoutLimit)
{
    TcpConnection connection = Connect();
    std::int32_t result = 0;
    SocketError error = SocketError::None;
    std::thread waiter([&] {
        pthread_setname_np(pthread_self(), "poll-waiter");
        result = connection.server->Poll(PollMode::Input, withoutLimit, error);
    });
    EXPECT_EQ(SocketError::None, connection.server->Shutdown());
    waiter.join();
    EXPECT_EQ(1, result);
    EXPECT_EQ(SocketError::Shutdown, error);
}

void IgnoreSignal(int)
{
}

// A signal that interrupts a wait does not end it: the wait goes on and
// reports the data that ends it, never WSAEINTR.
TEST_F(SocketServiceTest, SignalsDoNotEndAWait)
{
    struct sigaction action{};
    action.sa_handler = IgnoreSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: the wait sees EINTR
    struct sigaction previous{};
    ASSERT_EQ(0, sigaction(SIGUSR2, &action, &previous));

    TcpConnection connection = Connect();
    for (bool usePoll : {true, false})
    {
        std::atomic<bool> waiting{false};
        std::int32_t result = 0;
        SocketError error = SocketError::Any;
        std::thread waiter([&] {
            pthread_setname_np(pthread_self(), "signalled-wait");
            waiting = true;
            result = usePoll ? connection.server->Poll(PollMode::Input, withoutLimit, error)
                             : connection.server->Select(SelectMode::Read, withoutLimit, error);
        });
        while (!waiting)
        {
            std::this_thread::yield();
        }
        for (int signal = 0; signal < 20; ++signal)
        {
            pthread_kill(waiter.native_handle(), SIGUSR2);
            usleep(2000);
        }
        SocketError sendError = SocketError::Any;
        ASSERT_EQ(1, connection.client->Send("s", 1, sendError));
        waiter.join();
        EXPECT_EQ(1, result) << (usePoll ? "Poll" : "Select");
        EXPECT_EQ(SocketError::None, error) << (usePoll ? "Poll" : "Select");
        char byte = 0;
        ASSERT_EQ(1, connection.server->Recv(&byte, 1, sendError));
    }
    sigaction(SIGUSR2, &previous, nullptr);
}

// Regression: a socket whose creation failed has no descriptor; the waits
// must fail at once instead of waiting on nothing (Poll would never end
// without a limit, and a descriptor set cannot hold -1).
TEST_F(SocketServiceTest, ASocketWhoseCreationFailedFailsItsWaitsAtOnce)
{
    const int status = RunInChild([]() -> int {
        // One object first, while descriptors are free: the sanitizers check
        // an object's type on its first use with a pipe.
        SocketPointer(Internal::ServiceFactory::GetInstance().CreateSocket(SocketType::Stream, SocketDomain::Inet,
                                                                           SocketBlockingMode::Blocking));
        // Leave no descriptor free, so that the socket cannot be made.
        const int lowest = dup(0);
        if (lowest < 0)
        {
            return 10;
        }
        close(lowest);
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(lowest);
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
        {
            return 11;
        }
        SocketPointer socket(Internal::ServiceFactory::GetInstance().CreateSocket(
            SocketType::Stream, SocketDomain::Inet, SocketBlockingMode::Blocking));
        if (socket->GetSocketDescriptor() != -1)
        {
            return 12;
        }
        SocketError error = SocketError::None;
        if (socket->Poll(PollMode::Input, withoutLimit, error) != -1 || error != SocketError::Any)
        {
            return 13;
        }
        if (socket->Select(SelectMode::Read, withoutLimit, error) != -1 || error != SocketError::Any)
        {
            return 14;
        }
        std::int32_t port = 0;
        if (socket->Bind(LoopbackAddress(), port) != SocketError::Any)
        {
            return 15;
        }
        return socket->Close() == SocketError::None ? 0 : 16;
    });
    EXPECT_EQ(0, status);
}

} // namespace
} // namespace Kiv::System::Ve::Tests
