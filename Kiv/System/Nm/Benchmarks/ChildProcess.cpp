#include "Kiv/System/Nm/Benchmarks/ChildProcess.hpp"

#include "Kiv/System/Commons/Tests/TestProgramSpawn.hpp"

#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Kiv::System::Nm::Benchmarks
{

ChildProcess::ChildProcess(
    const std::string& program, const std::vector<std::string>& arguments, const std::string& errorsPath)
{
    Kiv::System::Commons::Tests::SpawnedTestProgram spawned =
        Kiv::System::Commons::Tests::SpawnTestProgram(program, arguments, errorsPath);
    if (!spawned.error.empty())
    {
        std::fprintf(stderr, "ChildProcess: %s\n", spawned.error.c_str());
        std::abort();
    }
    this->pid = spawned.pid;
    this->output = spawned.output;
    this->reader = std::thread([this] { this->Read(); });
}

ChildProcess::~ChildProcess()
{
    ::kill(this->pid, SIGTERM);
    // The child's own shut-down is bounded; SIGKILL only when it is not.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    for (;;)
    {
        const pid_t ended = ::waitpid(this->pid, &status, WNOHANG);
        if (ended == this->pid || (ended < 0 && errno != EINTR))
        {
            break;
        }
        if (std::chrono::steady_clock::now() >= limit)
        {
            std::fprintf(stderr, "ChildProcess: %d did not end on SIGTERM\n", static_cast<int>(this->pid));
            ::kill(this->pid, SIGKILL);
            while (::waitpid(this->pid, &status, 0) < 0 && errno == EINTR)
            {
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Every writer is gone: the reader sees the end of the pipe.
    this->reader.join();
    ::close(this->output);
}

void ChildProcess::Read()
{
    ::pthread_setname_np(::pthread_self(), "NmBenchChildOut");
    std::string pending;
    char buffer[4096];
    for (;;)
    {
        const ssize_t count = ::read(this->output, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
        {
            continue;
        }
        if (count <= 0)
        {
            break;
        }
        pending.append(buffer, static_cast<std::size_t>(count));
        std::vector<std::string> complete;
        std::size_t start = 0;
        for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n', start))
        {
            complete.push_back(pending.substr(start, end - start));
            start = end + 1;
        }
        pending.erase(0, start);
        if (!complete.empty())
        {
            const std::lock_guard<std::mutex> guard(this->mutex);
            this->lines.insert(this->lines.end(), complete.begin(), complete.end());
            this->arrived.notify_all();
        }
    }
    const std::lock_guard<std::mutex> guard(this->mutex);
    this->ended = true;
    this->arrived.notify_all();
}

bool ChildProcess::WaitForLine(
    const std::function<bool(const std::string&)>& test, std::chrono::milliseconds limit, std::string* line)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    std::unique_lock<std::mutex> lock(this->mutex);
    std::size_t checked = 0;
    bool lastRound = false;
    for (;;)
    {
        for (; checked < this->lines.size(); ++checked)
        {
            if (test(this->lines[checked]))
            {
                if (line != nullptr)
                {
                    *line = this->lines[checked];
                }
                this->lines.erase(this->lines.begin(), this->lines.begin() + static_cast<std::ptrdiff_t>(checked) + 1);
                return true;
            }
        }
        if (lastRound || this->ended)
        {
            return false;
        }
        // Lines that came with the time-out are still looked at once.
        lastRound = this->arrived.wait_until(lock, end) == std::cv_status::timeout;
    }
}

void ChildProcess::Discard()
{
    const std::lock_guard<std::mutex> guard(this->mutex);
    this->lines.clear();
}

} // namespace Kiv::System::Nm::Benchmarks
