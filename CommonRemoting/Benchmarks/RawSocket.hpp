#pragma once

// Bare stream sockets for the references of the benchmarks: a descriptor that
// closes itself, and sends and receives of whole messages.
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace CommonRemoting::Benchmarks
{

// Closes the descriptor when it goes.
class Descriptor
{
public:
    explicit Descriptor(int descriptor = -1) : descriptor(descriptor) {}
    ~Descriptor()
    {
        if (this->descriptor >= 0)
        {
            ::close(this->descriptor);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return this->descriptor; }

private:
    int descriptor;
};

inline bool ReceiveAll(int descriptor, std::uint8_t* buffer, std::size_t size)
{
    for (std::size_t received = 0; received < size;)
    {
        const ssize_t count = ::recv(descriptor, buffer + received, size - received, 0);
        if (count <= 0)
        {
            return false;
        }
        received += static_cast<std::size_t>(count);
    }
    return true;
}

inline bool SendAll(int descriptor, const std::uint8_t* bytes, std::size_t size)
{
    return ::send(descriptor, bytes, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
}

} // namespace CommonRemoting::Benchmarks
