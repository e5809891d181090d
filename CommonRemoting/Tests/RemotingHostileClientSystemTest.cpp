// RemotingTestServer, with its TCP listener bounded as a remote one, under
// hostile peers for a bounded time: random frames, 200 connections at once
// that send nothing, and 64 peers that send one byte a second. A correct
// client keeps being served meanwhile, and afterwards the server's
// descriptors and resident size are back where they were.
#include "CommonRemoting/CDataMarshallingTestService.hpp"
#include "CommonRemoting/RemotingClient.hpp"
#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/Tests/RemotingClientTestSupport.hpp"
#include "CommonRemoting/Tests/RemotingLogTestBase.hpp"
#include "CommonRemoting/Tests/ServerSideTestSupport.hpp"
#include "Kiv/System/Commons/Tests/TestProgramProcess.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace CommonRemoting;
using namespace CommonRemoting::Tests;

namespace
{
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Kiv::System::Commons::Tests::TestProgramProcess;

constexpr int IdleTimeout = 2000;
constexpr int RequestTimeout = 3000;
constexpr auto AttackTime = 15s;

// A plain TCP connection of an attacker; -1 when none could be made.
int ConnectRaw(std::int32_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The server closed the connection (or reset it): what it sent is dropped.
bool ClosedByServer(int fd)
{
    pollfd entry{fd, POLLIN, 0};
    while (::poll(&entry, 1, 0) == 1)
    {
        char bytes[512];
        const ssize_t got = ::recv(fd, bytes, sizeof bytes, MSG_DONTWAIT);
        if (got <= 0)
        {
            return true;
        }
    }
    return false;
}

bool SendByte(int fd, std::uint8_t byte)
{
    return ::send(fd, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1;
}

struct Usage
{
    long residentKb = -1;
    int descriptors = -1;
};

Usage UsageOf(pid_t pid)
{
    Usage usage;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
    {
        if (line.rfind("VmRSS:", 0) == 0)
        {
            usage.residentKb = std::stol(line.substr(6));
        }
    }
    std::error_code error;
    usage.descriptors = 0;
    for (std::filesystem::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", error), end;
         !error && it != end; it.increment(error))
    {
        ++usage.descriptors;
    }
    return usage;
}

// One correct call: connect, resolve, invoke; false when any step failed.
bool CorrectCall(std::int32_t port)
{
    try
    {
        RemotingClient client;
        if (!client.TryConnect(Url("127.0.0.1", port, "tcp")))
        {
            return false;
        }
        std::uint16_t provider = 0;
        std::uint16_t service = 0;
        client.GetServiceHandles("Test", CDataMarshallingTestService::ServiceName, provider, service);
        const bool served = service != 0 && InvokeSimpleArgument(client, provider, service, 21).value == 42u;
        client.Close(true);
        return served;
    }
    catch (const CommonRemotingException&)
    {
        return false;
    }
}

// Connections that an attacker holds, each reopened when the server ends it.
class Holders
{
public:
    Holders(std::int32_t port, std::size_t count) : port(port), fds(count, -1) {}
    ~Holders() { CloseAll(); }

    // Reopens ended connections; with trickle, each sends one byte.
    void Round(bool trickle)
    {
        for (int& fd : this->fds)
        {
            if (fd >= 0 && ClosedByServer(fd))
            {
                ::close(fd);
                fd = -1;
                ++this->ended;
            }
            if (fd < 0)
            {
                fd = ConnectRaw(this->port);
                // A trickled request starts with a plausible header byte.
                if (fd >= 0 && trickle)
                {
                    SendByte(fd, 0x04);
                }
                continue;
            }
            if (trickle)
            {
                SendByte(fd, 0x00);
            }
        }
    }

    void CloseAll()
    {
        for (int& fd : this->fds)
        {
            if (fd >= 0)
            {
                ::close(fd);
                fd = -1;
            }
        }
    }

    int ended = 0;

private:
    std::int32_t port;
    std::vector<int> fds;
};
} // namespace

class RemotingHostileClientSystemTest : public RemotingLogTestBase
{
protected:
    void SetUp() override
    {
        RemotingLogTestBase::SetUp();
        EnsureClientChannel();
    }
};

TEST_F(RemotingHostileClientSystemTest, CorrectClientIsServedAndTheServerRecovers)
{
    std::unique_ptr<TestProgramProcess> server;
    std::int32_t port = 0;
    for (int attempt = 0; attempt < 3 && server == nullptr; ++attempt)
    {
        port = FreeTcpPort();
        server = std::make_unique<TestProgramProcess>(KIV_REMOTING_TEST_SERVER,
            std::vector<std::string>{"--listen", "tcp://127.0.0.1:" + std::to_string(port), "--remote-timeouts",
                std::to_string(IdleTimeout) + "," + std::to_string(RequestTimeout), "--log-file",
                (this->folder / "server.log").string()});
        if (!server->WaitForReady())
        {
            server.reset();
        }
    }
    ASSERT_NE(server, nullptr);
    const pid_t pid = server->GetPid();
    // The first calls make what every connection needs (threads, buffers).
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(CorrectCall(port));
    }
    const Usage before = UsageOf(pid);

    std::atomic<bool> attacking{true};
    std::thread frames([&] {
        std::mt19937 random(23);
        while (attacking.load())
        {
            const int fd = ConnectRaw(port);
            if (fd < 0)
            {
                std::this_thread::sleep_for(10ms);
                continue;
            }
            std::vector<std::uint8_t> frame(1 + random() % 300);
            for (auto& byte : frame)
            {
                byte = static_cast<std::uint8_t>(random());
            }
            // Half of them begin with a well-formed version byte, so the header's checks are passed more often.
            if (random() % 2 == 0)
            {
                frame[0] = 0x04;
            }
            ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
            std::this_thread::sleep_for(5ms);
            ::close(fd);
        }
    });
    std::thread holders([&] {
        Holders idle(port, 200);
        Holders tricklers(port, 64);
        auto next = Clock::now();
        while (attacking.load())
        {
            idle.Round(false);
            tricklers.Round(true);
            next += 1s;
            while (attacking.load() && Clock::now() < next)
            {
                std::this_thread::sleep_for(20ms);
            }
        }
    });

    // The correct client: the longest time it had to wait for a served call.
    const auto end = Clock::now() + AttackTime;
    auto lastServed = Clock::now();
    Clock::duration longestWait{};
    int served = 0;
    while (Clock::now() < end)
    {
        if (CorrectCall(port))
        {
            ++served;
            longestWait = std::max(longestWait, Clock::now() - lastServed);
            lastServed = Clock::now();
        }
        std::this_thread::sleep_for(50ms);
    }
    longestWait = std::max(longestWait, Clock::now() - lastServed);
    attacking = false;
    frames.join();
    holders.join();

    EXPECT_GT(served, 0);
    // Idle and trickling peers lose their slots within their bounds, so a
    // waiting client gets one well within twice the longer bound.
    EXPECT_LT(longestWait, std::chrono::milliseconds(4 * RequestTimeout));

    // Every connection of the attack ends; the server gives back what it took.
    EXPECT_TRUE(WaitUntil([&] { return UsageOf(pid).descriptors <= before.descriptors; }, 30s))
        << UsageOf(pid).descriptors << " descriptors, " << before.descriptors << " before";
    const Usage after = UsageOf(pid);
#if !defined(__SANITIZE_THREAD__)
    // (ThreadSanitizer's shadow memory grows with every thread and access
    // the attack made and is not given back: no measure of the server's own.)
    EXPECT_LE(after.residentKb, before.residentKb + before.residentKb / 2 + 16 * 1024)
        << after.residentKb << " kB resident, " << before.residentKb << " kB before";
#endif
    EXPECT_TRUE(CorrectCall(port));
    EXPECT_EQ(server->Terminate(), "exit 0");
}
