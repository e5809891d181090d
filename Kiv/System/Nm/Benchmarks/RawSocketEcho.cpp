#include "Kiv/System/Nm/Benchmarks/RawSocketEcho.hpp"

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Kiv::System::Nm::Benchmarks
{

namespace
{

// The whole buffer or false; EINTR retried.
bool Transfer(int socket, std::uint8_t* data, std::size_t length, bool sending)
{
    std::size_t done = 0;
    while (done < length)
    {
        const ssize_t count = sending ? ::write(socket, data + done, length - done)
                                      : ::read(socket, data + done, length - done);
        if (count < 0 && errno == EINTR)
        {
            continue;
        }
        if (count <= 0)
        {
            return false;
        }
        done += static_cast<std::size_t>(count);
    }
    return true;
}

} // namespace

RawSocketEcho::RawSocketEcho()
{
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    {
        std::fprintf(stderr, "RawSocketEcho: socketpair: %s\n", std::strerror(errno));
        std::abort();
    }
    this->pid = ::fork();
    if (this->pid < 0)
    {
        std::fprintf(stderr, "RawSocketEcho: fork: %s\n", std::strerror(errno));
        std::abort();
    }
    if (this->pid == 0)
    {
        ::close(ends[0]);
        std::uint8_t buffer[8];
        while (Transfer(ends[1], buffer, sizeof buffer, false) && Transfer(ends[1], buffer, sizeof buffer, true))
        {
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    this->socket = ends[0];
}

RawSocketEcho::~RawSocketEcho()
{
    ::close(this->socket);
    int status = 0;
    while (::waitpid(this->pid, &status, 0) < 0 && errno == EINTR)
    {
    }
}

std::uint64_t RawSocketEcho::RoundTrip(std::uint64_t value) const
{
    std::uint8_t buffer[8];
    std::memcpy(buffer, &value, sizeof buffer);
    if (!Transfer(this->socket, buffer, sizeof buffer, true) || !Transfer(this->socket, buffer, sizeof buffer, false))
    {
        std::fprintf(stderr, "RawSocketEcho: the echo failed: %s\n", std::strerror(errno));
        std::abort();
    }
    std::memcpy(&value, buffer, sizeof value);
    return value;
}

} // namespace Kiv::System::Nm::Benchmarks
