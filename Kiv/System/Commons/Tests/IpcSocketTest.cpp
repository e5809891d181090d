// The local sockets: connections over abstract names, how results and errors
// are passed on, who may connect, and the datagram socket that talks to a
// daemon's control socket file.
#include "Kiv/System/Commons/Ipc/IpcSocket.hpp"

#include <gtest/gtest.h>

#include <pwd.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "Kiv/System/Commons/Ipc/Internal/IpcSocket.hpp"
#include "Kiv/System/Ve/Tests/IpcTestSupport.hpp"
#include "Kiv/System/Ve/Tests/TemporaryFolder.hpp"
#include "Kiv/System/Ve/Tests/ThreadObservation.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

namespace Kiv::System::Commons::Ipc
{

// Codes print as numbers, as the socket error tables give them.
inline void PrintTo(IpcSocketError error, std::ostream* out)
{
    *out << static_cast<std::int32_t>(error);
}

} // namespace Kiv::System::Commons::Ipc

namespace
{

using namespace Kiv::System::Commons::Ipc;
using Kiv::System::Commons::Net::PollMode;
using Kiv::System::Commons::Net::SelectMode;
using Kiv::System::Commons::Net::ShutdownMode;
using Kiv::System::Ve::Tests::ChildProcess;
using Kiv::System::Ve::Tests::TemporaryFolder;
using Kiv::System::Ve::Tests::WaitUntilTrue;
using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr milliseconds longWait{20000};

// Whether the thread sleeps in the kernel (state S in its stat line).
bool IsSleeping(pid_t thread)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'S';
}

std::string UniqueSocketName()
{
    static std::atomic<int> counter{0};
    return "kiv-commons-ipc-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

class IpcSocketTest : public Kiv::System::Ve::Tests::VeTest
{
protected:
    struct Connection
    {
        std::unique_ptr<IpcSocket> listener;
        std::unique_ptr<IpcSocket> client;
        std::shared_ptr<IpcSocket> server;
    };

    std::unique_ptr<IpcSocket> Listen(bool blocking = true)
    {
        auto listener = std::make_unique<IpcSocket>(blocking);
        EXPECT_EQ(0, listener->Bind(this->name));
        EXPECT_EQ(0, listener->Listen(4));
        return listener;
    }

    Connection Connect()
    {
        Connection connection;
        connection.listener = this->Listen();
        connection.client = std::make_unique<IpcSocket>(true);
        EXPECT_EQ(0, connection.client->Connect(this->name));
        IpcSocketError error = IpcSocketError::Any;
        connection.server = connection.listener->Accept(error);
        EXPECT_EQ(IpcSocketError::None, error);
        EXPECT_NE(nullptr, connection.server);
        return connection;
    }

    const std::string name = UniqueSocketName();
};

TEST_F(IpcSocketTest, BytesTravelBothWaysAndReceiveEndsWithZero)
{
    Connection connection = this->Connect();
    ASSERT_NE(nullptr, connection.server);
    IpcSocketError error = IpcSocketError::Any;
    EXPECT_EQ(5, connection.client->Send("hello", 5, error));
    EXPECT_EQ(IpcSocketError::None, error);

    char buffer[16] = {};
    EXPECT_EQ(5, connection.server->Receive(buffer, sizeof buffer, error));
    EXPECT_EQ(IpcSocketError::None, error);
    EXPECT_EQ(std::string("hello"), std::string(buffer, 5));
    EXPECT_EQ(2, connection.server->Send("ok", 2, error));
    EXPECT_EQ(2, connection.client->Receive(buffer, sizeof buffer, error));

    EXPECT_EQ(0, connection.client->Close());
    EXPECT_EQ(0, connection.server->Receive(buffer, sizeof buffer, error));
    EXPECT_EQ(IpcSocketError::None, error);
}

TEST_F(IpcSocketTest, NamesInUseAndNamesNobodyListensOn)
{
    std::unique_ptr<IpcSocket> listener = this->Listen();
    IpcSocket second(true);
    EXPECT_EQ(-1, second.Bind(this->name)) << "the address-in-use code is not passed on";

    IpcSocket client(true);
    EXPECT_EQ(static_cast<int>(IpcSocketError::ConnectionRefused), client.Connect(this->name + "-unused"));
}

// Pins that a name too long for the abstract namespace is refused, not cut:
// two long names that share their first characters would meet in one socket.
TEST_F(IpcSocketTest, NamesLongerThanTheNamespaceAllowsAreRefused)
{
    const std::string longest = this->name + std::string(IpcSocket::MaxNameLength - this->name.size(), 'x');
    ASSERT_EQ(IpcSocket::MaxNameLength, longest.size());

    IpcSocket listener(true);
    EXPECT_EQ(-1, listener.Bind(longest + "-bound"));
    ASSERT_EQ(0, listener.Bind(longest));
    ASSERT_EQ(0, listener.Listen(4));
    IpcSocket client(true);
    EXPECT_EQ(static_cast<int>(IpcSocketError::InvalidArgument), client.Connect(longest + "-connected"));
    IpcSocket exact(true);
    EXPECT_EQ(0, exact.Connect(longest));

    Internal::IpcSocket datagram;
    EXPECT_EQ(-1, datagram.Bind(longest + "-datagram"));
}

// Pins that Close from another thread ends a Receive or an Accept that waits
// on the socket (a thread stopping its server must not hang on its reader).
TEST_F(IpcSocketTest, CloseWakesAThreadWaitingOnTheSocket)
{
    Connection connection = this->Connect();
    ASSERT_NE(nullptr, connection.server);
    struct Case
    {
        const char* name;
        IpcSocket* socket;
        std::function<void()> wait;
        // Ends the wait from the other side, so that a failing test ends.
        std::function<void()> unblock;
    };
    const Case cases[] = {
        {"Receive", connection.server.get(),
         [&] {
             char byte = 0;
             IpcSocketError error = IpcSocketError::None;
             connection.server->Receive(&byte, 1, error);
         },
         [&] { connection.client->Shutdown(); }},
        {"Accept", connection.listener.get(),
         [&] {
             IpcSocketError error = IpcSocketError::None;
             connection.listener->Accept(error);
         },
         [&] { IpcSocket(true).Connect(this->name); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::atomic<bool> returned{false};
        std::atomic<pid_t> waiterId{0};
        std::thread waiter([&] {
            waiterId = static_cast<pid_t>(::syscall(SYS_gettid));
            c.wait();
            returned = true;
        });
        // Closed only once the waiter sleeps in the kernel, so that the wake-up
        // is what the test sees, not a call on a closed socket.
        EXPECT_TRUE(WaitUntilTrue([&] { return waiterId != 0 && IsSleeping(waiterId); }, longWait));
        EXPECT_EQ(0, c.socket->Close());
        EXPECT_TRUE(WaitUntilTrue([&] { return returned.load(); }, longWait)) << "Close left the waiting thread blocked";
        if (!returned)
        {
            c.unblock();
        }
        waiter.join();
    }
}

TEST_F(IpcSocketTest, NonBlockingAcceptWithoutPendingConnection)
{
    std::unique_ptr<IpcSocket> listener = this->Listen(false);
    IpcSocketError error = IpcSocketError::None;
    EXPECT_EQ(nullptr, listener->Accept(error));
    EXPECT_EQ(IpcSocketError::WouldBlock, error);
}

TEST_F(IpcSocketTest, ReadinessWaits)
{
    Connection connection = this->Connect();
    ASSERT_NE(nullptr, connection.server);
    IpcSocketError error = IpcSocketError::Any;

    EXPECT_EQ(0, connection.server->Poll(PollMode::Read, milliseconds(0), error));
    EXPECT_EQ(IpcSocketError::TimedOut, error);
    EXPECT_FALSE(connection.server->Select(SelectMode::Read, microseconds(0), error));
    EXPECT_EQ(IpcSocketError::None, error);

    ASSERT_EQ(1, connection.client->Send("x", 1, error));
    EXPECT_EQ(1, connection.server->Poll(PollMode::Read, longWait, error));
    EXPECT_EQ(IpcSocketError::None, error);
    EXPECT_TRUE(connection.server->Select(SelectMode::Read, microseconds(-1), error));
    EXPECT_EQ(IpcSocketError::None, error);

    char byte = 0;
    ASSERT_EQ(1, connection.server->Receive(&byte, 1, error));
    ASSERT_EQ(0, connection.client->Close());
    EXPECT_EQ(1, connection.server->Poll(PollMode::Read, longWait, error));
    EXPECT_EQ(IpcSocketError::ConnectionReset, error) << "the peer closed";

    EXPECT_EQ(0, connection.server->Close());
    EXPECT_EQ(-1, connection.server->Poll(PollMode::Read, milliseconds(0), error));
    EXPECT_EQ(IpcSocketError::NotSocket, error);
    EXPECT_FALSE(connection.server->Select(SelectMode::Read, microseconds(0), error));
    EXPECT_EQ(IpcSocketError::NotSocket, error);
}

TEST_F(IpcSocketTest, ShutdownModesCountFromOne)
{
    Connection connection = this->Connect();
    ASSERT_NE(nullptr, connection.server);
    IpcSocketError error = IpcSocketError::Any;

    EXPECT_EQ(-1, connection.client->Shutdown(ShutdownMode::None));
    // Write closes the client's sending side only.
    EXPECT_EQ(0, connection.client->Shutdown(ShutdownMode::Write));
    char byte = 0;
    EXPECT_EQ(0, connection.server->Receive(&byte, 1, error));
    ASSERT_EQ(1, connection.server->Send("y", 1, error));
    EXPECT_EQ(1, connection.client->Receive(&byte, 1, error));
    EXPECT_EQ(0, connection.client->Shutdown());
}

TEST_F(IpcSocketTest, SocketWithoutServiceFailsEveryOperation)
{
    IpcSocket socket(std::unique_ptr<Kiv::System::Ve::ISocketService>{});
    IpcSocketError error = IpcSocketError::None;
    char byte = 0;

    EXPECT_EQ(-1, socket.Bind(this->name));
    EXPECT_EQ(-1, socket.Listen(1));
    EXPECT_EQ(-1, socket.Connect(this->name));
    EXPECT_EQ(-1, socket.Shutdown());
    EXPECT_EQ(-1, socket.Close());

    struct Case
    {
        const char* operation;
        std::function<int(IpcSocketError&)> call;
        int expected;
    };
    const Case cases[] = {
        {"Accept", [&](IpcSocketError& e) { return socket.Accept(e) ? 1 : -1; }, -1},
        {"Select", [&](IpcSocketError& e) { return socket.Select(SelectMode::Read, microseconds(0), e) ? 1 : 0; }, 0},
        {"Poll", [&](IpcSocketError& e) { return socket.Poll(PollMode::Read, milliseconds(0), e); }, 0},
        {"Send", [&](IpcSocketError& e) { return socket.Send(&byte, 1, e); }, -1},
        {"Receive", [&](IpcSocketError& e) { return socket.Receive(&byte, 1, e); }, -1},
    };
    for (const Case& c : cases)
    {
        error = IpcSocketError::None;
        EXPECT_EQ(c.expected, c.call(error)) << c.operation;
        EXPECT_EQ(IpcSocketError::Any, error) << c.operation;
    }
}

// Pins the fault of abstract names without a peer check: any local user could
// connect to a process's socket and talk to it as if it were the system.
TEST_F(IpcSocketTest, PeerOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
    {
        GTEST_SKIP() << "running a client as another user needs root";
    }
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nullptr, nobody);
    const uid_t otherUser = nobody->pw_uid;
    const gid_t otherGroup = nobody->pw_gid;
    std::unique_ptr<IpcSocket> listener = this->Listen();

    ChildProcess child([&] {
        if (::setgid(otherGroup) != 0 || ::setuid(otherUser) != 0)
        {
            return 10;
        }
        IpcSocket client(true);
        if (client.Connect(this->name) != 0)
        {
            return 11;
        }
        // The server closes the connection at once: the client reads its end.
        IpcSocketError error = IpcSocketError::Any;
        if (client.Poll(PollMode::Read, longWait, error) != 1)
        {
            return 12;
        }
        char byte = 0;
        return client.Receive(&byte, 1, error) <= 0 ? 0 : 13;
    });
    ASSERT_TRUE(child.IsStarted());

    IpcSocketError error = IpcSocketError::None;
    EXPECT_EQ(nullptr, listener->Accept(error));
    EXPECT_EQ(IpcSocketError::ConnectionAborted, error);
    EXPECT_EQ(0, child.Wait());

    // The listener goes on serving its own user.
    IpcSocket own(true);
    ASSERT_EQ(0, own.Connect(this->name));
    EXPECT_NE(nullptr, listener->Accept(error));
    EXPECT_EQ(IpcSocketError::None, error);
}

// Pins the client side of the peer check: a name that another user's process
// listens on (squatted before the real server came up) is not talked to.
TEST_F(IpcSocketTest, ListenerOfAnotherUserIsNotTalkedTo)
{
    if (::geteuid() != 0)
    {
        GTEST_SKIP() << "running a listener as another user needs root";
    }
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nullptr, nobody);
    const uid_t otherUser = nobody->pw_uid;
    const gid_t otherGroup = nobody->pw_gid;
    int ready[2] = {-1, -1};
    ASSERT_EQ(0, ::pipe2(ready, O_CLOEXEC));

    ChildProcess child([&] {
        ::close(ready[0]);
        if (::setgid(otherGroup) != 0 || ::setuid(otherUser) != 0)
        {
            return 10;
        }
        IpcSocket listener(true);
        if (listener.Bind(this->name) != 0 || listener.Listen(4) != 0)
        {
            return 11;
        }
        const char byte = 1;
        if (::write(ready[1], &byte, 1) != 1)
        {
            return 12;
        }
        ::pause();
        return 0;
    });
    ASSERT_TRUE(child.IsStarted());
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(1, ::read(ready[0], &byte, 1)) << "the listener of the other user did not come up";
    ::close(ready[0]);

    IpcSocket client(true);
    EXPECT_EQ(static_cast<int>(IpcSocketError::ConnectionRefused), client.Connect(this->name));
    IpcSocketError error = IpcSocketError::None;
    EXPECT_EQ(-1, client.Send("x", 1, error)) << "nothing may reach the squatter";
}

// A daemon's control socket: a datagram socket bound to a file.
class ControlSocketFile
{
public:
    explicit ControlSocketFile(const std::string& path) : descriptor(::socket(AF_UNIX, SOCK_DGRAM, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        this->bound = ::bind(this->descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~ControlSocketFile()
    {
        ::close(this->descriptor);
    }
    ControlSocketFile(const ControlSocketFile&) = delete;
    ControlSocketFile& operator=(const ControlSocketFile&) = delete;

    bool IsBound() const
    {
        return this->bound;
    }

    // Receives one request and answers its sender.
    std::string Answer(const std::string& reply)
    {
        char buffer[64] = {};
        sockaddr_un sender{};
        socklen_t senderLength = sizeof sender;
        const ssize_t received = ::recvfrom(this->descriptor, buffer, sizeof buffer, 0,
                                            reinterpret_cast<sockaddr*>(&sender), &senderLength);
        if (received < 0)
        {
            return "<recvfrom failed>";
        }
        ::sendto(this->descriptor, reply.data(), reply.size(), 0, reinterpret_cast<const sockaddr*>(&sender),
                 senderLength);
        return std::string(buffer, static_cast<std::size_t>(received));
    }

    // Receives one request and answers its sender as another user.
    void AnswerAs(uid_t user, gid_t group, const std::string& reply)
    {
        if (::setgid(group) == 0 && ::setuid(user) == 0)
        {
            this->Answer(reply);
        }
    }

private:
    int descriptor;
    bool bound = false;
};

TEST_F(IpcSocketTest, DatagramSocketTalksToAControlSocketFile)
{
    TemporaryFolder folder;
    ControlSocketFile daemon(folder / "control");
    ASSERT_TRUE(daemon.IsBound());

    Internal::IpcSocket socket;
    EXPECT_EQ(0, socket.Bind(this->name));
    EXPECT_EQ(0, socket.Connect(folder / "control"));
    IpcSocketError error = IpcSocketError::Any;
    EXPECT_EQ(4, socket.Send("PING", 4, error));
    EXPECT_EQ(IpcSocketError::None, error);
    EXPECT_EQ("PING", daemon.Answer("PONG"));

    char buffer[16] = {};
    EXPECT_EQ(4, socket.Receive(buffer, sizeof buffer, error));
    EXPECT_EQ(IpcSocketError::None, error);
    EXPECT_EQ(std::string("PONG"), std::string(buffer, 4));
}

// Pins the datagram side of the peer check: an answer sent by a process of
// another user (a squatted control socket) is not handed on as data.
TEST_F(IpcSocketTest, DatagramFromAnotherUserIsRefused)
{
    if (::geteuid() != 0)
    {
        GTEST_SKIP() << "sending as another user needs root";
    }
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nullptr, nobody);
    TemporaryFolder folder;
    ControlSocketFile daemon(folder / "control");
    ASSERT_TRUE(daemon.IsBound());

    Internal::IpcSocket socket;
    ASSERT_EQ(0, socket.Bind(this->name));
    ASSERT_EQ(0, socket.Connect(folder / "control"));
    IpcSocketError error = IpcSocketError::Any;
    ASSERT_EQ(4, socket.Send("PING", 4, error));
    ChildProcess child([&] {
        daemon.AnswerAs(nobody->pw_uid, nobody->pw_gid, "EVIL");
        return 0;
    });
    ASSERT_TRUE(child.IsStarted());
    ASSERT_EQ(0, child.Wait());

    char buffer[16] = {};
    EXPECT_EQ(-1, socket.Receive(buffer, sizeof buffer, error));
    EXPECT_EQ(IpcSocketError::ConnectionAborted, error);

    // The socket goes on serving answers of its own user.
    ASSERT_EQ(4, socket.Send("PING", 4, error));
    EXPECT_EQ("PING", daemon.Answer("PONG"));
    EXPECT_EQ(4, socket.Receive(buffer, sizeof buffer, error));
    EXPECT_EQ(IpcSocketError::None, error);
}

TEST_F(IpcSocketTest, DatagramSocketRefusesPathsItWouldHaveToCut)
{
    TemporaryFolder folder;
    Internal::IpcSocket socket;
    const std::string tooLong = folder / std::string(120, 'p');
    EXPECT_EQ(static_cast<int>(IpcSocketError::InvalidArgument), socket.Connect(tooLong));
}

} // namespace
