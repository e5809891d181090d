#pragma once

#include <sys/types.h>

#include <cstdint>

namespace Kiv::System::Nm::Benchmarks
{

// The raw reference of the cross-process benchmarks: a forked process that
// sends back every 8 bytes it receives over a local stream socket pair. A
// round trip over it is what the bare sockets cost one message to another
// process and its answer.
class RawSocketEcho
{
public:
    // Forks the echo process; only read, write and _exit run in it, so
    // forking a process that already has threads is safe.
    RawSocketEcho();
    // Closes the socket (the echo process ends) and reaps the process.
    ~RawSocketEcho();
    RawSocketEcho(const RawSocketEcho&) = delete;
    RawSocketEcho& operator=(const RawSocketEcho&) = delete;

    // Sends the value and reads it back; aborts the run when the echo fails.
    std::uint64_t RoundTrip(std::uint64_t value) const;

private:
    int socket = -1;
    pid_t pid = -1;
};

} // namespace Kiv::System::Nm::Benchmarks
