#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::System::Nm::Benchmarks
{

// A program started with an argument vector whose standard output a thread of
// this process reads line by line as it comes, so that the child never waits
// on a full pipe; its standard error goes to a file. Ended with SIGTERM (and
// SIGKILL when that does not end it in time) and reaped on destruction.
class ChildProcess
{
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments, const std::string& errorsPath);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Until a line satisfies the test (lines already read count); false at
    // the end of the output or when the limit passed. The line is consumed
    // together with every line before it.
    bool WaitForLine(const std::function<bool(const std::string&)>& test, std::chrono::milliseconds limit,
        std::string* line = nullptr);
    // Forgets every line read so far.
    void Discard();

    pid_t GetPid() const noexcept { return this->pid; }

private:
    void Read();

    pid_t pid = -1;
    int output = -1;
    std::mutex mutex;
    std::condition_variable arrived;
    // Guarded by mutex.
    std::vector<std::string> lines;
    bool ended = false;
    std::thread reader;
};

} // namespace Kiv::System::Nm::Benchmarks
