// A loopback TCP round trip of 64 bytes: the client sends, the server reads
// and sends the bytes back, the client reads them. Once through Net::Socket
// (and so the operating-system layer's socket service), once with bare
// send/recv on sockets made with the bare calls. Both ends are served from
// the benchmark's thread, so the time is that of the four calls and the
// loopback path, without thread hand-over.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <memory>

#include "Kiv/System/Commons/Benchmarks/CoreEnvironment.hpp"
#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"
#include "Kiv/System/Commons/Net/IpAddress.hpp"
#include "Kiv/System/Commons/Net/Socket.hpp"

namespace
{

using Kiv::System::Commons::Benchmarks::CoreEnvironment;
using Kiv::System::Commons::Benchmarks::RatioReporter;
using namespace Kiv::System::Commons::Net;

constexpr unsigned messageSize = 64;

// Reads exactly the message (TCP may hand it over in parts).
bool ReceiveAll(Socket& socket, std::uint8_t* buffer)
{
    SocketError error = SocketError::None;
    for (unsigned received = 0; received < messageSize;)
    {
        const int count = socket.Receive(buffer + received, messageSize - received, error);
        if (count <= 0)
        {
            return false;
        }
        received += static_cast<unsigned>(count);
    }
    return true;
}

bool ReceiveAll(int descriptor, std::uint8_t* buffer)
{
    for (unsigned received = 0; received < messageSize;)
    {
        const ssize_t count = ::recv(descriptor, buffer + received, messageSize - received, MSG_NOSIGNAL);
        if (count <= 0)
        {
            return false;
        }
        received += static_cast<unsigned>(count);
    }
    return true;
}

void BM_NetSocketTcpRoundTrip(benchmark::State& state)
{
    CoreEnvironment environment;
    {
        const IpAddress loopback = IpAddress::Parse("127.0.0.1");
        Socket listener(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::Blocking);
        int port = 0;
        Socket client(SocketType::Tcp, SocketDomain::Ipv4, SocketBlockingMode::Blocking);
        IpAddress peer;
        int peerPort = 0;
        SocketError error = SocketError::None;
        std::shared_ptr<Socket> server;
        if (listener.Bind2(loopback, port) != 0 || listener.Listen(1) != 0 || client.Connect(loopback, port) != 0 ||
            !(server = listener.Accept(peer, peerPort, error)))
        {
            state.SkipWithError("no loopback connection");
            return;
        }
        client.SetOptionNoDelay(true);
        server->SetOptionNoDelay(true);

        std::array<std::uint8_t, messageSize> message{};
        std::array<std::uint8_t, messageSize> buffer{};
        for (auto _ : state)
        {
            if (client.Send(message.data(), messageSize, error) != static_cast<int>(messageSize) ||
                !ReceiveAll(*server, buffer.data()) ||
                server->Send(buffer.data(), messageSize, error) != static_cast<int>(messageSize) ||
                !ReceiveAll(client, buffer.data()))
            {
                state.SkipWithError("round trip failed");
                break;
            }
            benchmark::DoNotOptimize(buffer.data());
        }
    }
}
BENCHMARK(BM_NetSocketTcpRoundTrip);

class RawDescriptor
{
public:
    explicit RawDescriptor(int descriptor) : descriptor(descriptor) {}
    ~RawDescriptor()
    {
        if (this->descriptor >= 0)
        {
            ::close(this->descriptor);
        }
    }
    RawDescriptor(const RawDescriptor&) = delete;
    RawDescriptor& operator=(const RawDescriptor&) = delete;

    int Get() const { return this->descriptor; }

private:
    int descriptor;
};

void BM_RawTcpRoundTrip(benchmark::State& state)
{
    RawDescriptor listener(::socket(AF_INET, SOCK_STREAM, 0));
    RawDescriptor client(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::listen(listener.Get(), 1) != 0 ||
        ::connect(client.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    {
        state.SkipWithError("no loopback connection");
        return;
    }
    RawDescriptor server(::accept(listener.Get(), nullptr, nullptr));
    const int on = 1;
    ::setsockopt(client.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::setsockopt(server.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);

    std::array<std::uint8_t, messageSize> message{};
    std::array<std::uint8_t, messageSize> buffer{};
    for (auto _ : state)
    {
        if (::send(client.Get(), message.data(), messageSize, MSG_NOSIGNAL) != static_cast<ssize_t>(messageSize) ||
            !ReceiveAll(server.Get(), buffer.data()) ||
            ::send(server.Get(), buffer.data(), messageSize, MSG_NOSIGNAL) != static_cast<ssize_t>(messageSize) ||
            !ReceiveAll(client.Get(), buffer.data()))
        {
            state.SkipWithError("round trip failed");
            break;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_RawTcpRoundTrip);

const bool registered =
    RatioReporter::Register("net_socket_tcp_roundtrip", "BM_NetSocketTcpRoundTrip", "BM_RawTcpRoundTrip");

} // namespace
