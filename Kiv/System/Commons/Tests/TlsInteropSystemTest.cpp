// Our TLS sockets against the OpenSSL command-line tools on 127.0.0.1: each
// side works with the other's standard peer, and what the safe forms refuse
// (TLS 1.1, weak keys offered at security level 0) is refused on the wire.
#include "Kiv/System/Commons/Tests/TlsTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace Kiv::System::Commons::Net::Tests
{

namespace
{

// An openssl program started with an argument vector, its standard input a
// pipe that we hold, its output (both streams) a file. Killed by its process
// id when the test ends early.
class OpenSslProcess
{
public:
    OpenSslProcess(const std::vector<std::string>& arguments, const std::filesystem::path& output)
        : output(output)
    {
        int input[2];
        if (::pipe2(input, O_CLOEXEC) != 0)
        {
            ADD_FAILURE() << "no pipe";
            return;
        }
        this->inputFd = input[1];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<std::string> argv{"openssl"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<char*> pointers;
        for (std::string& argument : argv)
        {
            pointers.push_back(argument.data());
        }
        pointers.push_back(nullptr);
        const int spawned = ::posix_spawnp(&this->pid, "openssl", &actions, nullptr, pointers.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        if (spawned != 0)
        {
            this->pid = -1;
            ADD_FAILURE() << "openssl could not be started";
        }
    }

    ~OpenSslProcess()
    {
        this->CloseInput();
        if (this->pid > 0 && !this->WaitForExit(std::chrono::seconds(5)))
        {
            ::kill(this->pid, SIGKILL);
            int status = 0;
            ::waitpid(this->pid, &status, 0);
        }
    }

    OpenSslProcess(const OpenSslProcess&) = delete;
    OpenSslProcess& operator=(const OpenSslProcess&) = delete;

    void CloseInput()
    {
        if (this->inputFd >= 0)
        {
            ::close(this->inputFd);
            this->inputFd = -1;
        }
    }

    std::string GetOutput() const
    {
        std::ifstream in(this->output, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    bool WaitForOutput(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(30)) const
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (this->GetOutput().find(text) == std::string::npos)
        {
            if (std::chrono::steady_clock::now() >= end)
            {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // The exit code, once the program has ended within the limit.
    std::optional<int> WaitForExit(std::chrono::milliseconds limit = std::chrono::seconds(30))
    {
        if (this->exitCode || this->pid <= 0)
        {
            return this->exitCode;
        }
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;)
        {
            int status = 0;
            const pid_t ended = ::waitpid(this->pid, &status, WNOHANG);
            if (ended == this->pid)
            {
                this->exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                this->pid = -1;
                return this->exitCode;
            }
            if (ended < 0 || std::chrono::steady_clock::now() >= end)
            {
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

private:
    std::filesystem::path output;
    pid_t pid = -1;
    int inputFd = -1;
    std::optional<int> exitCode;
};

class TlsInteropSystemTest : public TlsTest
{
protected:
    void SetUp() override
    {
        TlsTest::SetUp();
        this->rootFile = this->WritePem("root.pem", Security::Tests::ToPem(this->pki->root.get()));
        this->intermediateFile =
            this->WritePem("intermediate.pem", Security::Tests::ToPem(this->pki->intermediate.get()));
        this->leafFile = this->WritePem("leaf.pem", Security::Tests::ToPem(this->pki->leaf.get()));
        this->leafKeyFile = this->WritePem("leaf.key", Security::Tests::PrivateKeyPem(this->pki->leafKey.get()));
        this->weakFile = this->WritePem("weak.pem", Security::Tests::ToPem(this->weak.get()));
        this->weakKeyFile = this->WritePem("weak.key", Security::Tests::PrivateKeyPem(this->weakKey.get()));
    }

    std::filesystem::path Output(const std::string& name) const
    {
        return this->folder / name;
    }

    // s_server on a port of the system's choice; the port once it listens.
    static int ListeningPort(const OpenSslProcess& server)
    {
        if (!server.WaitForOutput("ACCEPT 127.0.0.1:"))
        {
            return 0;
        }
        const std::string output = server.GetOutput();
        return std::atoi(output.c_str() + output.find("ACCEPT 127.0.0.1:") + std::string("ACCEPT 127.0.0.1:").size());
    }

    static bool Contains(const std::vector<TlsVerificationError>& errors, TlsVerificationError error)
    {
        return std::find(errors.begin(), errors.end(), error) != errors.end();
    }

    std::string rootFile;
    std::string intermediateFile;
    std::string leafFile;
    std::string leafKeyFile;
    std::string weakFile;
    std::string weakKeyFile;
};

TEST_F(TlsInteropSystemTest, OurServerWithOpenSslClient)
{
    TlsTestServer server("server", "");
    server.Start();
    OpenSslProcess client({"s_client", "-connect", "127.0.0.1:" + std::to_string(server.GetPort()), "-CAfile",
                              this->rootFile, "-verify_return_error", "-verify_ip", "127.0.0.1", "-brief"},
        this->Output("s_client.txt"));
    EXPECT_TRUE(client.WaitForOutput("hello")) << client.GetOutput();
    client.CloseInput();
    EXPECT_EQ(std::optional<int>(0), client.WaitForExit()) << client.GetOutput();
    EXPECT_TRUE(server.WaitForServed(1));
}

TEST_F(TlsInteropSystemTest, OpenSslServerWithOurClient)
{
    OpenSslProcess server({"s_server", "-accept", "127.0.0.1:0", "-naccept", "1", "-cert", this->leafFile, "-key",
                              this->leafKeyFile, "-cert_chain", this->intermediateFile},
        this->Output("s_server.txt"));
    const int port = ListeningPort(server);
    ASSERT_NE(0, port) << server.GetOutput();
    TlsEventRecorder events;
    SocketError result = SocketError::None;
    std::unique_ptr<TlsSocket2> client = ConnectClient(port, "roots", "", "", result, &events);
    ASSERT_EQ(SocketError::None, result);
    SocketError error = SocketError::None;
    EXPECT_EQ(5, client->Send("ping\n", 5, error));
    EXPECT_TRUE(server.WaitForOutput("ping")) << server.GetOutput();
    client->Shutdown(ShutdownMode::ReadWrite);
    EXPECT_TRUE(events.GetRejections().empty());
}

// Pins the fault that no minimum protocol version was set: a TLS 1.1 client
// is refused with a protocol-version alert.
TEST_F(TlsInteropSystemTest, Tls11ClientIsRefused)
{
    TlsTestServer server("server", "");
    server.Start();
    OpenSslProcess client({"s_client", "-connect", "127.0.0.1:" + std::to_string(server.GetPort()), "-tls1_1",
                              "-cipher", "DEFAULT@SECLEVEL=0", "-CAfile", this->rootFile},
        this->Output("s_client.txt"));
    const std::optional<int> exitCode = client.WaitForExit();
    ASSERT_TRUE(exitCode.has_value());
    EXPECT_NE(0, *exitCode) << client.GetOutput();
    ASSERT_TRUE(server.WaitForFailures(1));
    EXPECT_EQ(0, server.GetServed());
    const std::vector<TlsEventRecorder::Alert> sent = server.GetEvents().GetSent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(TlsAlertType::ProtocolVersion, sent.front().type);
}

// Pins the fault that security level 0 let weak keys through: a client that
// offers a 1024-bit RSA certificate at level 0 is refused by our server.
TEST_F(TlsInteropSystemTest, WeakClientKeyIsRefused)
{
    TlsTestServer server("server", "roots", TlsOptions::EnableTlsv12);
    server.Start();
    OpenSslProcess client({"s_client", "-connect", "127.0.0.1:" + std::to_string(server.GetPort()), "-cipher",
                              "DEFAULT@SECLEVEL=0", "-CAfile", this->rootFile, "-cert", this->weakFile, "-key",
                              this->weakKeyFile, "-cert_chain", this->intermediateFile},
        this->Output("s_client.txt"));
    ASSERT_TRUE(server.WaitForFailures(1)) << client.GetOutput();
    client.CloseInput();
    client.WaitForExit();
    EXPECT_EQ(0, server.GetServed());
    EXPECT_TRUE(Contains(server.GetEvents().GetRejections(), TlsVerificationError::EeKeyTooSmall));
}

// The other direction: a server at level 0 with a 1024-bit RSA certificate is
// refused by our client, even with a cipher list that asks for level 0.
TEST_F(TlsInteropSystemTest, WeakServerKeyIsRefused)
{
    OpenSslProcess server({"s_server", "-accept", "127.0.0.1:0", "-naccept", "1", "-cipher", "DEFAULT@SECLEVEL=0",
                              "-cert", this->weakFile, "-key", this->weakKeyFile, "-cert_chain",
                              this->intermediateFile},
        this->Output("s_server.txt"));
    const int port = ListeningPort(server);
    ASSERT_NE(0, port) << server.GetOutput();
    TlsEventRecorder events;
    TlsSocket2 client(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::Blocking);
    events.AttachTo(client);
    client.SetCipherList("DEFAULT:@SECLEVEL=0");
    client.InitClient("roots", "", "");
    EXPECT_EQ(SocketError::Any, client.Connect(Loopback(), port));
    EXPECT_TRUE(Contains(events.GetRejections(), TlsVerificationError::EeKeyTooSmall));
}

// Regression: a server that verifies its clients resumed sessions (a TLS 1.2
// session id, a TLS 1.3 ticket) without verifying again, so a client whose
// root had been removed from the trust store since its first handshake was
// let in by resuming. Such a server now never resumes.
TEST_F(TlsInteropSystemTest, VerifyingServerDoesNotResumeSessions)
{
    for (const char* version : {"-tls1_2", "-tls1_3"})
    {
        SCOPED_TRACE(version);
        TlsTestServer server("server", "roots");
        server.Start();
        const std::string session = this->Output(std::string("session") + version + ".pem").string();
        const std::vector<std::string> common{"s_client", "-connect", "127.0.0.1:" + std::to_string(server.GetPort()),
            version, "-CAfile", this->rootFile, "-cert", this->leafFile, "-key", this->leafKeyFile, "-cert_chain",
            this->intermediateFile};

        std::vector<std::string> first = common;
        first.insert(first.end(), {"-sess_out", session});
        OpenSslProcess firstClient(first, this->Output("first.txt"));
        ASSERT_TRUE(firstClient.WaitForOutput("hello")) << firstClient.GetOutput();
        firstClient.CloseInput();
        EXPECT_EQ(std::optional<int>(0), firstClient.WaitForExit()) << firstClient.GetOutput();
        ASSERT_TRUE(server.WaitForServed(1));
        EXPECT_NE(std::string::npos, firstClient.GetOutput().find("New, ")) << firstClient.GetOutput();

        // The session is offered again while it is still known: a full
        // handshake. (A session that got neither id nor ticket is not even
        // written out by the client: nothing to offer.)
        std::vector<std::string> second = common;
        if (std::filesystem::exists(session))
        {
            second.insert(second.end(), {"-sess_in", session});
        }
        OpenSslProcess secondClient(second, this->Output("second.txt"));
        ASSERT_TRUE(secondClient.WaitForOutput("hello")) << secondClient.GetOutput();
        secondClient.CloseInput();
        secondClient.WaitForExit();
        EXPECT_EQ(std::string::npos, secondClient.GetOutput().find("Reused, ")) << secondClient.GetOutput();
        ASSERT_TRUE(server.WaitForServed(2));

        // Without the root the same session no longer gets the client in.
        for (const auto& entry : std::filesystem::directory_iterator(this->trusts / "roots" / "trusted"))
        {
            if (entry.is_regular_file())
            {
                std::filesystem::remove(entry.path());
            }
        }
        OpenSslProcess third(second, this->Output("third.txt"));
        third.CloseInput();
        third.WaitForExit();
        EXPECT_EQ(std::string::npos, third.GetOutput().find("Reused, ")) << third.GetOutput();
        EXPECT_TRUE(server.WaitForFailures(1)) << third.GetOutput();
        EXPECT_EQ(2, server.GetServed());
        server.Stop();
        Security::Tests::WriteTrustStore(this->trusts / "roots", {this->pki->root.get()}, {this->crl.get()});
    }
}

} // namespace

} // namespace Kiv::System::Commons::Net::Tests
