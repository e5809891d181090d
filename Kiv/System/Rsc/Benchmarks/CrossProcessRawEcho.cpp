#include "Kiv/System/Rsc/Benchmarks/CrossProcessRawEcho.hpp"

#include <pthread.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Kiv::System::Rsc::Benchmarks
{

namespace
{

sockaddr_un AbstractAddress(const std::string& name, socklen_t& length)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return address;
}

// Until length bytes went through transfer (a recv or send of what is left);
// false at an error or at the end of the connection.
template <typename Byte, typename Transfer>
bool TransferExactly(Byte* bytes, std::size_t length, Transfer transfer)
{
    while (length > 0)
    {
        const ssize_t count = transfer(bytes, length);
        if (count < 0 && errno == EINTR)
        {
            continue;
        }
        if (count <= 0)
        {
            return false;
        }
        bytes += count;
        length -= static_cast<std::size_t>(count);
    }
    return true;
}

bool ReadExactly(int socket, void* buffer, std::size_t length)
{
    return TransferExactly(static_cast<std::uint8_t*>(buffer), length,
        [socket](std::uint8_t* bytes, std::size_t left) { return ::recv(socket, bytes, left, 0); });
}

bool WriteExactly(int socket, const void* buffer, std::size_t length)
{
    return TransferExactly(static_cast<const std::uint8_t*>(buffer), length,
        [socket](const std::uint8_t* bytes, std::size_t left) { return ::send(socket, bytes, left, MSG_NOSIGNAL); });
}

// The next connection; -1 once the listening socket was shut down (or failed).
int AcceptNext(int listening)
{
    for (;;)
    {
        const int socket = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket >= 0 || errno != EINTR)
        {
            return socket;
        }
    }
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "raw echo: %s: %s\n", what, std::strerror(errno));
    std::abort();
}

} // namespace

namespace
{

int Listen(const std::string& name)
{
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    socklen_t length = 0;
    const sockaddr_un address = AbstractAddress(name, length);
    if (listening < 0 || ::bind(listening, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        ::listen(listening, 16) != 0)
    {
        Fail("listen");
    }
    return listening;
}

int ConnectTo(const std::string& name)
{
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    socklen_t length = 0;
    const sockaddr_un address = AbstractAddress(name, length);
    if (client < 0 || ::connect(client, reinterpret_cast<const sockaddr*>(&address), length) != 0)
    {
        Fail("connect");
    }
    return client;
}

} // namespace

CrossProcessRawEcho::CrossProcessRawEcho()
    : name("kiv-bench-raw-echo-" + std::to_string(::getpid()))
{
    this->listening = Listen(this->name);
    this->listeningOneShot = Listen(this->name + "-once");
    this->acceptor = std::thread([this] { Accept(); });
    this->oneShotServer = std::thread([this] { AcceptOneShot(); });
}

CrossProcessRawEcho::~CrossProcessRawEcho()
{
    ::shutdown(this->listening, SHUT_RDWR);
    ::shutdown(this->listeningOneShot, SHUT_RDWR);
    this->acceptor.join();
    this->oneShotServer.join();
    ::close(this->listeningOneShot);
    std::lock_guard<std::mutex> guard(this->mutex);
    for (Connection& connection : this->connections)
    {
        ::shutdown(connection.socket, SHUT_RDWR);
    }
    for (Connection& connection : this->connections)
    {
        connection.server.join();
        ::close(connection.socket);
    }
    ::close(this->listening);
}

int CrossProcessRawEcho::Connect() const
{
    return ConnectTo(this->name);
}

int CrossProcessRawEcho::ConnectOneShot() const
{
    return ConnectTo(this->name + "-once");
}

void CrossProcessRawEcho::RoundTrip(int socket, const std::uint8_t* data, std::uint32_t length)
{
    std::uint8_t reply[ReplySize];
    if (!WriteExactly(socket, &length, sizeof length) || !WriteExactly(socket, data, length) ||
        !ReadExactly(socket, reply, sizeof reply))
    {
        Fail("round trip");
    }
}

void CrossProcessRawEcho::Accept()
{
    ::pthread_setname_np(::pthread_self(), "RawEchoAccept");
    for (int socket = AcceptNext(this->listening); socket >= 0; socket = AcceptNext(this->listening))
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        ReapEnded();
        Connection& connection = this->connections.emplace_back();
        connection.socket = socket;
        connection.server = std::thread([&connection] {
            ::pthread_setname_np(::pthread_self(), "RawEchoServe");
            Serve(connection.socket);
            connection.ended.store(true);
        });
    }
}

void CrossProcessRawEcho::AcceptOneShot()
{
    ::pthread_setname_np(::pthread_self(), "RawEchoOnce");
    for (int socket = AcceptNext(this->listeningOneShot); socket >= 0; socket = AcceptNext(this->listeningOneShot))
    {
        Serve(socket);
        ::close(socket);
    }
}

void CrossProcessRawEcho::ReapEnded()
{
    for (auto entry = this->connections.begin(); entry != this->connections.end();)
    {
        if (entry->ended.load())
        {
            entry->server.join();
            ::close(entry->socket);
            entry = this->connections.erase(entry);
        }
        else
        {
            ++entry;
        }
    }
}

void CrossProcessRawEcho::Serve(int socket)
{
    // Per serving thread, so that a new connection allocates nothing.
    thread_local std::vector<std::uint8_t> buffer(64 * 1024);
    const std::uint8_t reply[ReplySize] = {};
    for (;;)
    {
        std::uint32_t length = 0;
        if (!ReadExactly(socket, &length, sizeof length))
        {
            return;
        }
        bool complete = true;
        while (complete && length > 0)
        {
            const std::uint32_t part = std::min<std::uint32_t>(length, static_cast<std::uint32_t>(buffer.size()));
            complete = ReadExactly(socket, buffer.data(), part);
            length -= part;
        }
        if (!complete || !WriteExactly(socket, reply, sizeof reply))
        {
            return;
        }
    }
}

} // namespace Kiv::System::Rsc::Benchmarks
