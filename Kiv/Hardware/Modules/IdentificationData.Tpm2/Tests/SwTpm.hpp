#pragma once

#include "CommonRemoting/Tests/LoopbackPort.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Tests
{

// Runs a program with its arguments; its exit code, its standard output in output.
inline int RunProgram(const std::vector<std::string>& arguments, std::string* output = nullptr)
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
    {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
    {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    while (spawned == 0 && (got = ::read(pipeEnds[0], buffer, sizeof(buffer))) != 0)
    {
        if (got > 0)
        {
            text.append(buffer, static_cast<std::size_t>(got));
        }
        else if (errno != EINTR)
        {
            break;
        }
    }
    ::close(pipeEnds[0]);
    if (spawned != 0)
    {
        return -1;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    if (output != nullptr)
    {
        *output = text;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A TPM 2.0 simulator (swtpm) on loopback ports of its own, with its state in
// the given folder; stopped with the object.
class SwTpm
{
public:
    // port 0: ports the kernel chooses.
    explicit SwTpm(const std::filesystem::path& stateFolder, int port = 0)
    {
        // The swtpm TCTI finds the control channel on the next port.
        this->port = port != 0 ? port : FreePortPair();
        const int controlPort = this->port + 1;
        std::filesystem::create_directories(stateFolder);
        const std::vector<std::string> arguments = {"swtpm", "socket", "--tpm2", "--server",
            "type=tcp,port=" + std::to_string(this->port) + ",bindaddr=127.0.0.1", "--ctrl",
            "type=tcp,port=" + std::to_string(controlPort) + ",bindaddr=127.0.0.1", "--tpmstate",
            "dir=" + stateFolder.string(), "--flags", "not-need-init,startup-clear"};
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
        {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        if (::posix_spawnp(&this->pid, "swtpm", nullptr, nullptr, argv.data(), environ) != 0)
        {
            throw std::runtime_error("swtpm could not be started");
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!this->Accepts())
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                this->Stop();
                throw std::runtime_error("swtpm did not listen");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    ~SwTpm() { this->Stop(); }

    SwTpm(const SwTpm&) = delete;
    SwTpm& operator=(const SwTpm&) = delete;

    std::string Tcti() const { return "swtpm:host=127.0.0.1,port=" + std::to_string(this->port); }

    // tpm2-tools against this simulator.
    int Tool(std::vector<std::string> arguments, std::string* output = nullptr) const
    {
        arguments.push_back("-T");
        arguments.push_back(this->Tcti());
        return RunProgram(arguments, output);
    }

    // The device data record at 0x01500016, readable by the owner with an
    // empty password.
    bool ProvisionRecord(const std::filesystem::path& folder, const std::vector<std::uint8_t>& record) const
    {
        const auto file = folder / "record.bin";
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(record.data()),
            static_cast<std::streamsize>(record.size()));
        return this->Tool({"tpm2_nvdefine", "0x01500016", "-C", "o", "-s", std::to_string(record.size()), "-a",
                   "ownerread|ownerwrite|authread|authwrite"})
                == 0
            && this->Tool({"tpm2_nvwrite", "0x01500016", "-C", "o", "-i", file.string()}) == 0;
    }

    // A primary RSA key made persistent at 0x81010000; its public key as PEM in key.pem.
    bool ProvisionKey(const std::filesystem::path& folder) const
    {
        const std::string context = (folder / "primary.ctx").string();
        return this->Tool({"tpm2_createprimary", "-C", "o", "-c", context}) == 0
            && this->Tool({"tpm2_evictcontrol", "-C", "o", "-c", context, "0x81010000"}) == 0
            && this->Tool({"tpm2_readpublic", "-c", "0x81010000", "-o", (folder / "key.pem").string(), "-f", "pem"}) == 0;
    }

private:
    static bool Bindable(int port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        ::close(fd);
        return bound;
    }

    static int FreePortPair()
    {
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            const int candidate = CommonRemoting::Tests::TryFreeLoopbackPort();
            if (candidate > 0 && candidate < 65535 && Bindable(candidate + 1))
            {
                return candidate;
            }
        }
        throw std::runtime_error("no two free loopback ports");
    }

    bool Accepts() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(this->port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        ::close(fd);
        return connected;
    }

    void Stop()
    {
        if (this->pid > 0)
        {
            ::kill(this->pid, SIGTERM);
            int status = 0;
            while (::waitpid(this->pid, &status, 0) < 0 && errno == EINTR)
            {
            }
            this->pid = 0;
        }
    }

    pid_t pid = 0;
    int port = 0;
};

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Tests
