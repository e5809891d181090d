#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace Tools::overlaycrypt::Tests {

// A TPM 2.0 simulator of the test's own: state in the test's folder, on a free
// pair of loopback ports (command port, control port + 1).
class Swtpm
{
public:
    explicit Swtpm(const std::filesystem::path& folder)
        : state(folder / "swtpm")
    {
        std::filesystem::create_directories(state);
        port = FindPortPair();
        std::string server = "type=tcp,port=" + std::to_string(port) + ",bindaddr=127.0.0.1";
        std::string control = "type=tcp,port=" + std::to_string(port + 1) + ",bindaddr=127.0.0.1";
        std::string stateDir = "dir=" + state.string();
        std::vector<std::string> arguments{"swtpm", "socket", "--tpm2", "--tpmstate", stateDir, "--server", server,
                                           "--ctrl", control, "--flags", "not-need-init,startup-clear"};
        std::vector<char*> argv;
        for (std::string& argument : arguments)
        {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        if (posix_spawnp(&pid, "swtpm", nullptr, nullptr, argv.data(), environ) != 0)
        {
            pid = -1;
            ADD_FAILURE() << "cannot start swtpm";
            return;
        }
        // Ready once its command port accepts a connection; generous for a loaded machine.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!Accepts(port) && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(Accepts(port)) << "swtpm did not start";
    }

    ~Swtpm()
    {
        if (pid > 0)
        {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
        }
    }

    std::string Tcti() const { return "swtpm:host=127.0.0.1,port=" + std::to_string(port); }
    int Port() const { return port; }

private:
    // Whether a loopback socket can bind to (or connect to) the port.
    static bool Try(int candidate, bool connectTo)
    {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(candidate));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        auto* raw = reinterpret_cast<sockaddr*>(&address);
        bool ok = (connectTo ? connect(fd, raw, sizeof(address)) : bind(fd, raw, sizeof(address))) == 0;
        close(fd);
        return ok;
    }
    static bool Bindable(int candidate) { return Try(candidate, false); }
    static bool Accepts(int candidate) { return Try(candidate, true); }

    static int FindPortPair()
    {
        std::mt19937 random(static_cast<unsigned>(getpid()) ^ static_cast<unsigned>(
            std::chrono::steady_clock::now().time_since_epoch().count()));
        for (int attempt = 0; attempt < 1000; ++attempt)
        {
            int candidate = 20000 + static_cast<int>(random() % 20000) * 2;
            if (Bindable(candidate) && Bindable(candidate + 1))
            {
                return candidate;
            }
        }
        ADD_FAILURE() << "no free port pair";
        return 0;
    }

    std::filesystem::path state;
    int port = 0;
    pid_t pid = -1;
};

} // namespace Tools::overlaycrypt::Tests
