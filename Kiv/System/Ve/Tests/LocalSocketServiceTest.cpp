#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/ISocketService.hpp"
#include "Kiv/System/Ve/Tests/SocketTestSupport.hpp"

namespace Kiv::System::Ve::Tests
{
namespace
{

using PeerCredentials = ISocketService::PeerCredentials;

// Local sockets of the layer, each test with abstract names and a folder of
// its own.
class LocalSocketServiceTest : public SocketTest
{
protected:
    void SetUp() override
    {
        SocketTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-local-socket-XXXXXX").string();
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        this->folder = pattern;
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(this->folder, ignored);
        SocketTest::TearDown();
    }

    // Unique per process and test, so that tests may run in parallel.
    static std::string UniqueName(const std::string& tag)
    {
        return "kiv-test-" + std::to_string(getpid()) + "-" + tag;
    }

    static SocketPointer MakeLocal(SocketType type = SocketType::Stream)
    {
        return MakeSocket(type, SocketDomain::Local);
    }

    // The address a peer outside the layer must use: zero byte, name, and
    // zero bytes up to the full address size.
    static sockaddr_un PaddedAbstractAddress(const std::string& name)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        return address;
    }

    std::filesystem::path folder;
};

// The path column of the kernel's list of local sockets.
std::vector<std::string> ProcNetUnixPaths()
{
    std::ifstream table("/proc/net/unix");
    std::vector<std::string> paths;
    std::string line;
    std::getline(table, line); // header
    while (std::getline(table, line))
    {
        std::istringstream fields(line);
        std::string field;
        std::vector<std::string> columns;
        while (fields >> field)
        {
            columns.push_back(field);
        }
        if (columns.size() == 8)
        {
            paths.push_back(columns[7]);
        }
    }
    return paths;
}

TEST_F(LocalSocketServiceTest, AnAbstractNameIsListedByTheKernelAsAtNamePaddedToTheFullAddress)
{
    const std::string name = UniqueName("listed");
    SocketPointer listener = MakeLocal();
    ASSERT_EQ(SocketError::None, listener->Bind(name));
    ASSERT_EQ(SocketError::None, listener->Listen(1));

    // The kernel shows the leading zero byte and every padding zero as "@".
    const std::string expected = "@" + name + std::string(107 - name.size(), '@');
    std::size_t found = 0;
    for (const std::string& path : ProcNetUnixPaths())
    {
        if (path.rfind("@" + name, 0) == 0)
        {
            ++found;
            EXPECT_EQ(expected, path);
        }
    }
    EXPECT_EQ(1u, found);
}

TEST_F(LocalSocketServiceTest, ServiceObjectsConnectByNameAndTheServerReadsThePeersIds)
{
    const std::string name = UniqueName("ids");
    SocketPointer listener = MakeLocal();
    ASSERT_EQ(SocketError::None, listener->Bind(name));
    ASSERT_EQ(SocketError::None, listener->Listen(1));
    SocketPointer client = MakeLocal();
    ASSERT_EQ(SocketError::None, client->Connect(name));

    Kiv::String peerName("not written");
    SocketError error = SocketError::Any;
    SocketPointer server(listener->Accept(peerName, error));
    ASSERT_NE(nullptr, server);
    EXPECT_EQ(SocketError::None, error);
    EXPECT_EQ("", peerName.GetStdString()); // an unnamed peer

    PeerCredentials peer;
    ASSERT_EQ(SocketError::None, server->GetPeerCredentials(peer));
    EXPECT_EQ(getpid(), peer.processId);
    EXPECT_EQ(getuid(), peer.userId);
    EXPECT_EQ(getgid(), peer.groupId);
    PeerCredentials serverSide;
    ASSERT_EQ(SocketError::None, client->GetPeerCredentials(serverSide));
    EXPECT_EQ(getuid(), serverSide.userId);

    EXPECT_EQ(3, client->Send("abc", 3, error));
    char buffer[3] = {};
    EXPECT_EQ(3, server->Recv(buffer, 3, error));
    EXPECT_EQ(0, std::memcmp(buffer, "abc", 3));
}

TEST_F(LocalSocketServiceTest, SocketsWithoutALocalPeerHaveNoPeerCredentials)
{
    TcpConnection tcp = Connect();
    SocketPointer unconnected = MakeLocal();
    for (ISocketService* socket : {tcp.server.get(), tcp.client.get(), unconnected.get()})
    {
        PeerCredentials peer;
        peer.userId = 4242;
        EXPECT_EQ(SocketError::NotConnected, socket->GetPeerCredentials(peer));
        EXPECT_EQ(4242u, peer.userId);
    }
}

TEST_F(LocalSocketServiceTest, PeersFindTheNameOnlyWithTheSamePadding)
{
    const std::string name = UniqueName("p");
    SocketPointer listener = MakeLocal();
    ASSERT_EQ(SocketError::None, listener->Bind(name));
    ASSERT_EQ(SocketError::None, listener->Listen(2));

    const sockaddr_un address = PaddedAbstractAddress(name);
    const socklen_t exactLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    const struct
    {
        socklen_t length;
        int expectedErrno;
    } cases[] = {
        {exactLength, ECONNREFUSED},
        {static_cast<socklen_t>(sizeof address), 0},
    };
    for (const auto& c : cases)
    {
        const int raw = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(raw, 0);
        const int result = connect(raw, reinterpret_cast<const sockaddr*>(&address), c.length);
        EXPECT_EQ(c.expectedErrno == 0 ? 0 : -1, result) << "length " << c.length;
        if (c.expectedErrno != 0)
        {
            EXPECT_EQ(c.expectedErrno, errno);
        }
        close(raw);
    }
    SocketPointer accepted = AcceptOne(*listener);
}

// Regression: a name that does not fit the address used to be cut to its
// first characters, so a server bound, or a client reached, the socket of
// another name that shares them.
TEST_F(LocalSocketServiceTest, ANameThatDoesNotFitIsRefusedInsteadOfCut)
{
    const std::string longest = UniqueName("") + std::string(106 - UniqueName("").size(), 'n');
    ASSERT_EQ(106u, longest.size());
    const struct
    {
        std::string name;
        SocketError expected;
    } cases[] = {
        {longest, SocketError::None},
        {longest + "x", SocketError::InvalidArgument},
        {std::string(300, 'y'), SocketError::InvalidArgument},
    };
    for (const auto& c : cases)
    {
        SocketPointer server = MakeLocal();
        EXPECT_EQ(c.expected, server->Bind(c.name)) << c.name.size();
        SocketPointer client = MakeLocal();
        const SocketError connected = client->Connect(c.name);
        if (c.expected == SocketError::None)
        {
            EXPECT_EQ(SocketError::ConnectionRefused, connected); // bound, not listening
        }
        else
        {
            EXPECT_EQ(SocketError::InvalidArgument, connected);
        }
    }
}

TEST_F(LocalSocketServiceTest, TheNonAbstractSocketSendsToAFileSystemPath)
{
    const std::string path = (this->folder / "receiver.sock").string();
    const int receiver = socket(AF_UNIX, SOCK_DGRAM, 0);
    ASSERT_GE(receiver, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(0, bind(receiver, reinterpret_cast<const sockaddr*>(&address), sizeof address));

    SocketPointer sender(GetServiceFactory().CreateNonAbstractIpcSocket());
    ASSERT_EQ(SocketError::None, sender->Connect(path));
    SocketError error = SocketError::Any;
    EXPECT_EQ(4, sender->Send("ping", 4, error));
    EXPECT_EQ(SocketError::None, error);
    char buffer[8] = {};
    EXPECT_EQ(4, recv(receiver, buffer, sizeof buffer, 0));
    EXPECT_STREQ("ping", buffer);
    close(receiver);
}

// Regression: a path that does not fit the address, or that holds a zero
// byte, used to be cut and so reached another file.
TEST_F(LocalSocketServiceTest, APathThatDoesNotFitIsRefusedInsteadOfCut)
{
    SocketPointer sender(GetServiceFactory().CreateNonAbstractIpcSocket());
    const std::string base = this->folder.string() + "/";
    const struct
    {
        std::string path;
        SocketError expected;
    } cases[] = {
        {base + std::string(107 - base.size(), 'a'), SocketError::Any}, // fits; no such file (ENOENT)
        {base + std::string(108 - base.size(), 'a'), SocketError::InvalidArgument},
        {base + std::string("a\0b", 3), SocketError::InvalidArgument},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.expected, sender->Connect(c.path)) << c.path.size();
    }
}

TEST_F(LocalSocketServiceTest, ClosingASocketBoundToAFileRemovesTheFile)
{
    const std::filesystem::path path = this->folder / "bound.sock";
    SocketPointer socket = MakeLocal(SocketType::Datagram);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(0, bind(socket->GetSocketDescriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address));
    ASSERT_TRUE(std::filesystem::exists(path));

    EXPECT_EQ(SocketError::None, socket->Close());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(SocketError::None, socket->Close());

    SocketPointer abstract = MakeLocal();
    ASSERT_EQ(SocketError::None, abstract->Bind(UniqueName("closing")));
    EXPECT_EQ(SocketError::None, abstract->Close());
}

// Regression: when the socket file cannot be removed, Close reports it but
// closes the descriptor all the same; it used to keep the descriptor open,
// so every later Close failed again and the descriptor leaked.
TEST_F(LocalSocketServiceTest, ASocketFileThatCannotBeRemovedIsReportedAndTheDescriptorStillClosed)
{
    const std::filesystem::path path = this->folder / "gone.sock";
    for (bool closeExplicitly : {true, false})
    {
        SocketPointer socket = MakeLocal(SocketType::Datagram);
        const int descriptor = socket->GetSocketDescriptor();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        ASSERT_EQ(0, bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address));
        ASSERT_TRUE(std::filesystem::remove(path));

        if (closeExplicitly)
        {
            try
            {
                socket->Close();
                ADD_FAILURE() << "no exception";
            }
            catch (const Exceptions::VeException& e)
            {
                EXPECT_EQ("Could not unlink socket file.", e.GetMessage().GetStdString());
            }
            EXPECT_EQ(-1, fcntl(descriptor, F_GETFD));
            EXPECT_EQ(-1, socket->GetSocketDescriptor());
            EXPECT_EQ(SocketError::None, socket->Close());
            continue;
        }
        testing::internal::CaptureStderr();
        socket.reset(); // a destructor reports instead of raising
        const std::string warning = testing::internal::GetCapturedStderr();
        EXPECT_EQ("WARN: SocketService: Could not unlink socket file.\n", warning);
        EXPECT_EQ(-1, fcntl(descriptor, F_GETFD));
    }
}

} // namespace
} // namespace Kiv::System::Ve::Tests
