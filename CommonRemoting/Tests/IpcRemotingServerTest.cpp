#include "CommonRemoting/IRemoteListener.hpp"
#include "CommonRemoting/Internal/LoopbackPeer.hpp"
#include "CommonRemoting/Internal/LoopbackTcpListener.hpp"
#include "CommonRemoting/IpcRemotingServer.hpp"
#include "CommonRemoting/Tests/RemotingClientTestSupport.hpp"
#include "CommonRemoting/Tests/RemotingLogTestBase.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace CommonRemoting;
using namespace CommonRemoting::Tests;

namespace
{
// The server with its listeners' addresses in view.
class InspectableServer : public IpcRemotingServer
{
public:
    using IpcRemotingServer::IpcRemotingServer;

    std::vector<std::string> ListenerAddresses()
    {
        std::vector<std::string> addresses;
        for (const auto& listener : this->listeners)
        {
            addresses.push_back(listener->GetChannelInfo().GetAddress());
        }
        return addresses;
    }
};

class IpcRemotingServerTest : public RemotingLogTestBase
{
protected:
    bool HasMessage(const std::string& text) const
    {
        const auto messages = RemotingMessages();
        return std::find(messages.begin(), messages.end(), text) != messages.end();
    }
};
} // namespace

TEST_F(IpcRemotingServerTest, ListenersOfAChildAndOfTheMainProcess)
{
    {
        InspectableServer child("Child", 0, false);
        ASSERT_TRUE(child.Setup(ServerSettings(), IpcSettings("ignored", 7, 1500)));
        EXPECT_EQ(child.ListenerAddresses(), std::vector<std::string>{"ipc://Child"});
        EXPECT_EQ(child.GetIpcBroker(), nullptr);
        // The address of the caller's settings gives way to the name; the rest stays.
        EXPECT_EQ(child.GetIpcSettings().socketName, "Child");
        EXPECT_EQ(child.GetIpcSettings().connectionsBacklog, 7);
        EXPECT_EQ(child.GetIpcSettings().sessionTimeout, 1500);
    }
    {
        InspectableServer defaultPort("Defaulted", -1, false);
        ASSERT_TRUE(defaultPort.Setup(ServerSettings(), IpcSettings("", 5, 0)));
        EXPECT_EQ(defaultPort.GetLocalTcpSettings().port, 41121);
        EXPECT_EQ(defaultPort.ListenerAddresses(),
            (std::vector<std::string>{"ipc://Defaulted", "tcp://localhost:41121"}));
    }
    {
        InspectableServer main("Main", 4000, true);
        ASSERT_TRUE(main.Setup(ServerSettings(), IpcSettings("", 5, 0)));
        ASSERT_NE(main.GetIpcBroker(), nullptr);
        EXPECT_EQ(main.ListenerAddresses(),
            (std::vector<std::string>{"ipc://*", "tcp://localhost:41120", "ipc://Main", "tcp://localhost:4000"}));
        EXPECT_FALSE(main.SetupIpcBroker());
        EXPECT_TRUE(HasMessage("IpcRemotingBroker was setup yet."));
    }
}

TEST_F(IpcRemotingServerTest, ApplicationNamesUpTo128Characters)
{
    const std::string longest(128, 'a');
    InspectableServer fits(longest.c_str(), 0, false);
    EXPECT_TRUE(fits.Setup(ServerSettings(), IpcSettings("", 5, 0)));
    EXPECT_EQ(fits.ListenerAddresses().size(), 1u);

    const std::string tooLong(129, 'a');
    InspectableServer refused(tooLong.c_str(), 0, false);
    EXPECT_FALSE(refused.Setup(ServerSettings(), IpcSettings("", 5, 0)));
    EXPECT_TRUE(refused.ListenerAddresses().empty());
    EXPECT_TRUE(HasMessage("ApplicationName '" + tooLong + "' is too long."));
}

namespace
{
// A loopback TCP connection made with plain sockets, not accepted yet.
struct LoopbackConnection
{
    LoopbackConnection()
    {
        this->listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        this->client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in own{};
        socklen_t ownLength = sizeof(own);
        this->made = ::bind(this->listening, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::listen(this->listening, 1) == 0 &&
            ::getsockname(this->listening, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
            ::connect(this->client, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::getsockname(this->client, reinterpret_cast<sockaddr*>(&own), &ownLength) == 0;
        this->listenPort = ntohs(address.sin_port);
        this->clientPort = ntohs(own.sin_port);
    }
    ~LoopbackConnection()
    {
        ::close(this->client);
        ::close(this->listening);
    }
    LoopbackConnection(const LoopbackConnection&) = delete;
    LoopbackConnection& operator=(const LoopbackConnection&) = delete;

    int listening = -1;
    int client = -1;
    bool made = false;
    std::int32_t listenPort = 0;
    std::int32_t clientPort = 0;
};
} // namespace

TEST(LoopbackPeerTest, OwnerOfThePeerSocketIsFoundByItsAddresses)
{
    const LoopbackConnection connection;
    ASSERT_TRUE(connection.made);
    const IpAddress loopback = IpAddress::Parse("127.0.0.1");
    const std::int32_t listenPort = connection.listenPort;
    const std::int32_t clientPort = connection.clientPort;
    EXPECT_EQ(Internal::LoopbackPeer::FindOwner(loopback, clientPort, loopback, listenPort), ::geteuid());
    EXPECT_TRUE(Internal::LoopbackPeer::IsTrusted(loopback, clientPort, loopback, listenPort));
    // No such connection: nobody can be trusted for it.
    EXPECT_EQ(Internal::LoopbackPeer::FindOwner(loopback, clientPort, loopback, listenPort == 65535 ? 1 : listenPort + 1),
        std::nullopt);
    EXPECT_FALSE(Internal::LoopbackPeer::IsTrusted(loopback, 0, loopback, listenPort));
}

// Regression: a loopback listener that had no descriptor left to ask the
// kernel who owns its peer's socket logged that the socket belonged to
// another user; the look-up now says why it failed and the log says so.
TEST(LoopbackPeerTest, OutOfDescriptorsIsReportedAsSuch)
{
    const LoopbackConnection connection;
    ASSERT_TRUE(connection.made);
    const IpAddress loopback = IpAddress::Parse("127.0.0.1");

    // No descriptor left for the netlink socket (plain system calls only in
    // between: the sanitizers' own checks need descriptors too).
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit lowered = old;
    lowered.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    const Internal::LoopbackPeer::Lookup lookup =
        Internal::LoopbackPeer::LookUpOwner(loopback, connection.clientPort, loopback, connection.listenPort);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);

    EXPECT_EQ(lookup.owner, std::nullopt);
    EXPECT_EQ(lookup.error, EMFILE);
    EXPECT_EQ(Internal::LoopbackTcpListener::RefusalReason(lookup),
        "the owner of its socket could not be looked up: Too many open files");
    EXPECT_EQ(Internal::LoopbackTcpListener::RefusalReason({7u, 0}), "its socket belongs to another user");
    EXPECT_EQ(Internal::LoopbackTcpListener::RefusalReason({}), "the kernel knows no owner of its socket");
}
