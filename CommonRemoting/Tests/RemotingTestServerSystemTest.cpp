#include "CommonRemoting/CCommonRemotingTestService.hpp"
#include "CommonRemoting/CDataMarshallingTestService.hpp"
#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/IDemoService.hpp"
#include "CommonRemoting/RemotingClient.hpp"
#include "CommonRemoting/RemotingClientContext.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingPlatformFactory.hpp"
#include "CommonRemoting/RemotingSettings.hpp"
#include "CommonRemoting/Url.hpp"
#include "CommonRemoting/Tests/RemotingClientTestSupport.hpp"
#include "CommonRemoting/Tests/RemotingLogTestBase.hpp"
#include "Kiv/System/Commons/Tests/TestProgramProcess.hpp"
#include "Kiv/System/Commons/Tests/TlsTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace CommonRemoting;
using namespace CommonRemoting::Tests;

namespace
{
using namespace std::chrono_literals;
using Kiv::System::Commons::Tests::TestProgramProcess;

// A method number that neither test service has.
constexpr std::uint16_t NoSuchMethod = 200;

// An invocation of a method the service does not know: the server refuses it
// with an error response and the connection goes on.
InvocationResult InvokeUnknownMethod(RemotingClient& client, std::uint16_t provider, std::uint16_t service)
{
    InvocationResult result;
    std::lock_guard<RemotingMutexBase> guard(*client.GetMutex());
    RemotingClientContext context(*client.GetSession());
    result.answered = context.BeginServiceInvocationRequest(provider, service, NoSuchMethod) &&
        context.EndServiceInvocationRequest() &&
        context.BeginServiceInvocationResponse(provider, service, NoSuchMethod);
    result.code = context.GetEffectiveErrorCode();
    result.message = context.errorInfo.message;
    return result;
}

// ConsoleWriteText of the demo service: the server process writes the text to its standard output.
InvocationResult InvokeConsoleWriteText(
    RemotingClient& client, std::uint16_t provider, std::uint16_t service, const std::string& text)
{
    constexpr std::uint16_t Method = 1;
    InvocationResult result;
    std::lock_guard<RemotingMutexBase> guard(*client.GetMutex());
    RemotingClientContext context(*client.GetSession());
    bool ok = context.BeginServiceInvocationRequest(provider, service, Method) &&
        // The count on the wire includes the terminating zero.
        context.Run([&] {
            context.writer.WriteString(2, text.c_str(), static_cast<std::int32_t>(text.size() + 1));
        }) == 0 &&
        context.EndServiceInvocationRequest() && context.BeginServiceInvocationResponse(provider, service, Method);
    if (ok && !context.HasError())
    {
        ok = context.EndServiceInvocationResponse();
    }
    result.answered = ok;
    result.code = context.GetEffectiveErrorCode();
    result.message = context.errorInfo.message;
    return result;
}

// What every served connection must do: resolve the test and demo services,
// invoke, survive a refused invocation, disconnect.
void ExerciseServer(const Url& url, const std::string& demoText)
{
    SCOPED_TRACE(url.ToString());
    RemotingClient client;
    ASSERT_TRUE(client.TryConnect(url));
    std::uint16_t provider = 0;
    std::uint16_t marshalling = 0;
    client.GetServiceHandles("Test", CDataMarshallingTestService::ServiceName, provider, marshalling);
    ASSERT_NE(provider, 0);
    ASSERT_NE(marshalling, 0);
    const std::uint16_t common = client.GetServiceHandle(provider, CCommonRemotingTestService::ServiceName);
    ASSERT_NE(common, 0);

    const InvocationResult doubled = InvokeSimpleArgument(client, provider, marshalling, 21);
    EXPECT_TRUE(doubled.answered);
    EXPECT_EQ(doubled.code, 0);
    EXPECT_EQ(doubled.value, 42u);

    // Refusals arrive as error information; the connection stays in step.
    for (const std::uint16_t service : {marshalling, common})
    {
        const InvocationResult unknown = InvokeUnknownMethod(client, provider, service);
        EXPECT_TRUE(unknown.answered);
        EXPECT_EQ(unknown.code, RemotingErrorCode::UnknownMethod);
        ASSERT_TRUE(client.IsConnected());
    }
    const InvocationResult refused = InvokeAbortRequest(client, provider, common);
    EXPECT_TRUE(refused.answered);
    EXPECT_EQ(refused.code, RemotingErrorCode::ClosedByTestService);
    EXPECT_EQ(InvokeSimpleArgument(client, provider, marshalling, 5).value, 10u);

    std::uint16_t demoProvider = 0;
    std::uint16_t demo = 0;
    client.GetServiceHandles("Demo", IDemoService::ServiceName, demoProvider, demo);
    ASSERT_NE(demo, 0);
    EXPECT_NE(demoProvider, provider);
    const InvocationResult written = InvokeConsoleWriteText(client, demoProvider, demo, demoText);
    EXPECT_TRUE(written.answered);
    EXPECT_EQ(written.code, 0);

    client.Close(true);
    EXPECT_FALSE(client.IsConnected());
}

// A listening loopback socket on a port the kernel chose, to take a port away from the server.
class PortBlocker
{
public:
    PortBlocker()
    {
        this->descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (this->descriptor >= 0 && ::bind(this->descriptor, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::listen(this->descriptor, 1) == 0 &&
            ::getsockname(this->descriptor, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        {
            this->port = ntohs(address.sin_port);
        }
    }
    ~PortBlocker()
    {
        if (this->descriptor >= 0)
        {
            ::close(this->descriptor);
        }
    }
    PortBlocker(const PortBlocker&) = delete;
    PortBlocker& operator=(const PortBlocker&) = delete;

    std::int32_t port = 0;

private:
    int descriptor = -1;
};

// Starts the server with the arguments that make(port) gives; a port that
// another process took between the probe and the bind (the program then ends
// with 1 before "ready") is replaced by a new one, a few times.
std::unique_ptr<TestProgramProcess> StartServer(const std::function<std::vector<std::string>(std::int32_t)>& make,
    std::int32_t& port)
{
    std::unique_ptr<TestProgramProcess> server;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        port = FreeTcpPort();
        server = std::make_unique<TestProgramProcess>(KIV_REMOTING_TEST_SERVER, make(port));
        if (server->WaitForReady())
        {
            return server;
        }
        if (server->WaitForExit(5s) != "exit 1")
        {
            break;
        }
    }
    ADD_FAILURE() << "RemotingTestServer did not become ready";
    return nullptr;
}
} // namespace

class RemotingTestServerSystemTest : public RemotingLogTestBase
{
protected:
    void SetUp() override
    {
        RemotingLogTestBase::SetUp();
        EnsureClientChannel();
    }
};

TEST_F(RemotingTestServerSystemTest, ServesTheTestServicesOverIpcAndTcpAndEndsOnSigterm)
{
    const std::string name = UniqueIpcName("testserver");
    const std::string logFile = (this->folder / "server.log").string();
    std::int32_t port = 0;
    auto server = StartServer(
        [&](std::int32_t p) {
            return std::vector<std::string>{"--listen", "ipc://" + name, "--listen",
                "tcp://127.0.0.1:" + std::to_string(p), "--log-file", logFile};
        },
        port);
    ASSERT_NE(server, nullptr);

    ExerciseServer(Url(name), "<ipc>");
    ExerciseServer(Url("127.0.0.1", port, "tcp"), "<tcp>");
    // Both listeners at once: two clients side by side.
    {
        RemotingClient first;
        RemotingClient second;
        ASSERT_TRUE(first.TryConnect(Url(name)));
        ASSERT_TRUE(second.TryConnect(Url("127.0.0.1", port, "tcp")));
        std::uint16_t provider = 0;
        std::uint16_t service = 0;
        second.GetServiceHandles("Test", CDataMarshallingTestService::ServiceName, provider, service);
        first.GetServiceHandles("Test", CDataMarshallingTestService::ServiceName, provider, service);
        EXPECT_EQ(InvokeSimpleArgument(second, provider, service, 100).value, 200u);
        EXPECT_EQ(InvokeSimpleArgument(first, provider, service, 1).value, 2u);
    }

    EXPECT_EQ(server->Terminate(), "exit 0");
    EXPECT_EQ(server->GetOutput(), "<ipc><tcp>");
    // Nobody listens any more.
    RemotingClient late;
    EXPECT_FALSE(late.TryConnect(Url(name)));
    EXPECT_FALSE(late.TryConnect(Url("127.0.0.1", port, "tcp")));
}

TEST_F(RemotingTestServerSystemTest, EndsOnSigtermWhileAClientStaysConnected)
{
    const std::string name = UniqueIpcName("testserver");
    TestProgramProcess server(KIV_REMOTING_TEST_SERVER, {"--listen", "ipc://" + name});
    ASSERT_TRUE(server.WaitForReady());
    RemotingClient client;
    ASSERT_TRUE(client.TryConnect(Url(name)));
    EXPECT_NE(client.GetServiceProviderHandle("Test"), 0);
    EXPECT_EQ(server.Terminate(), "exit 0");
    // The connection went with the server.
    EXPECT_THROW(client.GetServiceProviderHandle("Test"), CommonRemotingException);
}

TEST_F(RemotingTestServerSystemTest, BadArgumentsEndWithCode2AndSayWhy)
{
    const std::string missing = (this->folder / "missing").string();
    struct Case
    {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::vector<Case> cases{
        {{}, "no --listen URL given"},
        {{"--listen"}, "option --listen needs a value"},
        {{"--listen", ""}, "option --listen needs a value"},
        {{"--port", "1"}, "unknown argument '--port'"},
        {{"--listen", "127.0.0.1:80"}, "'127.0.0.1:80' is not a URL"},
        {{"--listen", "http://127.0.0.1:80"}, "the scheme of 'http://127.0.0.1:80' is not ipc, tcp or tls"},
        {{"--listen", "tcp://0.0.0.0:4000"}, "'tcp://0.0.0.0:4000' must name the host 127.0.0.1 and a port"},
        {{"--listen", "tcp://127.0.0.1"}, "'tcp://127.0.0.1' must name the host 127.0.0.1 and a port"},
        {{"--listen", "tcp://127.0.0.1:0"}, "the port of 'tcp://127.0.0.1:0' is not a number from 1 to 65535"},
        {{"--listen", "tcp://127.0.0.1:65536"}, "the port of 'tcp://127.0.0.1:65536' is not a number"},
        {{"--listen", "tcp://127.0.0.1:-1"}, "the port of 'tcp://127.0.0.1:-1' is not a number"},
        {{"--listen", "tcp://127.0.0.1:80x"}, "the port of 'tcp://127.0.0.1:80x' is not a number"},
        {{"--listen", "ipc://"}, "the ipc name of 'ipc://' must have 1 to 100 characters"},
        {{"--listen", "ipc://" + std::string(101, 'n')}, "must have 1 to 100 characters"},
        {{"--listen", "ipc://a b"}, "may hold only letters, digits"},
        {{"--listen", "ipc://a", "--listen", "ipc://a"}, "'ipc://a' takes the address of 'ipc://a' again"},
        {{"--listen", "tcp://127.0.0.1:4000", "--listen", "tls://127.0.0.1:4000"},
            "'tls://127.0.0.1:4000' takes the address of 'tcp://127.0.0.1:4000' again"},
        {{"--listen", "tls://127.0.0.1:4000"}, "'tls://127.0.0.1:4000' needs --identity-store"},
        {{"--listen", "ipc://a", "--identity-store", missing}, "the store directory '" + missing + "' does not exist"},
        {{"--listen", "ipc://a", "--log-file", "x", "--log-file", "y"}, "option --log-file is given twice"},
    };
    const std::string errorsPath = (this->folder / "server.err").string();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        TestProgramProcess process(KIV_REMOTING_TEST_SERVER, c.arguments, errorsPath);
        EXPECT_EQ(process.WaitForExit(), "exit 2");
        EXPECT_EQ(process.GetErrors().rfind("RemotingTestServer: ", 0), 0u) << process.GetErrors();
        EXPECT_NE(process.GetErrors().find(c.message), std::string::npos) << process.GetErrors();
        EXPECT_NE(process.GetErrors().find("usage: RemotingTestServer"), std::string::npos);
        EXPECT_EQ(process.GetOutput(), "");
    }
}

TEST_F(RemotingTestServerSystemTest, ListenerThatCannotStartEndsWithCode1BeforeReady)
{
    PortBlocker taken;
    ASSERT_NE(taken.port, 0);
    const std::string name = UniqueIpcName("testserver");
    TestProgramProcess process(KIV_REMOTING_TEST_SERVER,
        {"--listen", "ipc://" + name, "--listen", "tcp://127.0.0.1:" + std::to_string(taken.port)},
        (this->folder / "server.err").string());
    EXPECT_FALSE(process.WaitForReady());
    EXPECT_EQ(process.WaitForExit(), "exit 1");
    EXPECT_NE(process.GetErrors().find("RemotingTestServer: not every listener could start"), std::string::npos)
        << process.GetErrors();
    // The listener that did start was stopped again.
    RemotingClient client;
    EXPECT_FALSE(client.TryConnect(Url(name)));
}

// The server presents an identity store made at run time; the test process
// trusts its root, as a host sets up its client settings.
class RemotingTestServerTlsSystemTest : public Kiv::System::Commons::Net::Tests::TlsTest
{
protected:
    void SetUp() override
    {
        TlsTest::SetUp();
        RemotingPlatformFactory::Setup();
        EnsureClientChannel();
        this->savedTrustStore = RemotingSettings::clientSettings.trustStore;
        RemotingSettings::clientSettings.trustStore = "roots";
    }

    void TearDown() override
    {
        RemotingSettings::clientSettings.trustStore = this->savedTrustStore;
        RemotingPlatformFactory::Dispose();
        TlsTest::TearDown();
    }

    // The server on a tls listener of a free port, presenting the identity
    // "server" and trusting "roots".
    std::unique_ptr<TestProgramProcess> StartTlsServer(std::int32_t& port)
    {
        const std::string identity = (this->identities / "server").string();
        const std::string trust = (this->trusts / "roots").string();
        return StartServer(
            [&](std::int32_t p) {
                return std::vector<std::string>{"--listen", "tls://127.0.0.1:" + std::to_string(p),
                    "--identity-store", identity, "--trust-store", trust};
            },
            port);
    }

    std::string savedTrustStore;
};

TEST_F(RemotingTestServerTlsSystemTest, ServesTheTestServicesOverTlsAndEndsOnSigterm)
{
    std::int32_t port = 0;
    auto server = StartTlsServer(port);
    ASSERT_NE(server, nullptr);
    ExerciseServer(Url("127.0.0.1", port, "tls"), "<tls>");
    EXPECT_EQ(server->Terminate(), "exit 0");
    EXPECT_EQ(server->GetOutput(), "<tls>");
}

// A client whose trust store does not vouch for the server's CA gets no
// connection, and the failed handshake costs the server nothing: the next
// client, which trusts it, is served in full.
TEST_F(RemotingTestServerTlsSystemTest, ClientThatDoesNotTrustTheServerFailsAndTheServerServesTheNext)
{
    std::int32_t port = 0;
    auto server = StartTlsServer(port);
    ASSERT_NE(server, nullptr);
    const Url url("127.0.0.1", port, "tls");
    // An unrelated root; a store that trusts nothing.
    for (const char* trustStore : {"other", "empty"})
    {
        SCOPED_TRACE(trustStore);
        RemotingSettings::clientSettings.trustStore = trustStore;
        RemotingClient client;
        EXPECT_FALSE(client.TryConnect(url));
        EXPECT_FALSE(client.IsConnected());
        EXPECT_EQ(client.GetSession(), nullptr);
    }
    RemotingSettings::clientSettings.trustStore = "roots";
    ExerciseServer(url, "<tls>");
    EXPECT_EQ(server->Terminate(), "exit 0");
    EXPECT_EQ(server->GetOutput(), "<tls>");
}

TEST_F(RemotingTestServerTlsSystemTest, IdentityStoreWithoutIdentityEndsWithCode1BeforeReady)
{
    const std::filesystem::path empty = this->identities / "empty";
    std::filesystem::create_directories(empty);
    TestProgramProcess process(KIV_REMOTING_TEST_SERVER,
        {"--listen", "tls://127.0.0.1:" + std::to_string(FreeTcpPort()), "--identity-store", empty.string()},
        (this->folder / "server.err").string());
    EXPECT_FALSE(process.WaitForReady());
    EXPECT_EQ(process.WaitForExit(), "exit 1");
    EXPECT_NE(process.GetErrors().find("RemotingTestServer: not every listener could start"), std::string::npos)
        << process.GetErrors();
}
