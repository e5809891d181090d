// Round trips of 64 bytes: the client sends, the server reads and sends the
// bytes back, the client reads them. Over loopback TCP through Net::Socket
// (and so the operating-system layer's socket service) against bare
// send/recv on sockets made with the bare calls, and over a local connection
// through Ipc::IpcSocket against a bare local stream socket pair. One loop
// alternates all four, so that every pair sees the same machine state; each
// path's time per round trip is a counter, and the ratio lines compare them.
// Both ends are served from the benchmark's thread, so the time is that of the
// four calls and the kernel path, without thread hand-over.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Kiv/System/Commons/Benchmarks/CoreEnvironment.hpp"
#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"
#include "Kiv/System/Commons/Ipc/IpcSocket.hpp"
#include "Kiv/System/Commons/Net/IpAddress.hpp"
#include "Kiv/System/Commons/Net/Socket.hpp"

namespace
{

using Kiv::System::Commons::Benchmarks::CoreEnvironment;
using Kiv::System::Commons::Benchmarks::RatioReporter;
using namespace Kiv::System::Commons::Net;

constexpr unsigned messageSize = 64;

// Reads exactly the message (a stream may hand it over in parts), through
// Net::Socket or Ipc::IpcSocket, whose Receive differ in the error type only.
template <class Error, class AnySocket>
bool ReceiveAll(AnySocket& socket, std::uint8_t* buffer)
{
    Error error = Error::None;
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

// One round trip over a pair of raw connected descriptors.
bool RawRoundTrip(int client, int server, std::uint8_t* message, std::uint8_t* buffer)
{
    return ::send(client, message, messageSize, MSG_NOSIGNAL) == static_cast<ssize_t>(messageSize) &&
           ReceiveAll(server, buffer) &&
           ::send(server, buffer, messageSize, MSG_NOSIGNAL) == static_cast<ssize_t>(messageSize) &&
           ReceiveAll(client, buffer);
}

void BM_SocketRoundTrips(benchmark::State& state)
{
    using Kiv::System::Commons::Ipc::IpcSocket;
    using Kiv::System::Commons::Ipc::IpcSocketError;
    CoreEnvironment environment;
    {
        // Net::Socket over loopback TCP.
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

        // Bare loopback TCP.
        RawDescriptor rawListener(::socket(AF_INET, SOCK_STREAM, 0));
        RawDescriptor rawClient(::socket(AF_INET, SOCK_STREAM, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(rawListener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(rawListener.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            ::listen(rawListener.Get(), 1) != 0 ||
            ::connect(rawClient.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        {
            state.SkipWithError("no bare loopback connection");
            return;
        }
        RawDescriptor rawServer(::accept(rawListener.Get(), nullptr, nullptr));
        const int on = 1;
        ::setsockopt(rawClient.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        ::setsockopt(rawServer.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);

        // Ipc::IpcSocket over an abstract name.
        const std::string name = "kiv-bench-ipc-" + std::to_string(::getpid());
        IpcSocket ipcListener(true);
        IpcSocket ipcClient(true);
        IpcSocketError ipcError = IpcSocketError::None;
        std::shared_ptr<IpcSocket> ipcServer;
        if (ipcListener.Bind(name) != 0 || ipcListener.Listen(1) != 0 || ipcClient.Connect(name) != 0 ||
            !(ipcServer = ipcListener.Accept(ipcError)))
        {
            state.SkipWithError("no local connection");
            return;
        }

        // A bare local stream connection.
        int pair[2] = {-1, -1};
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        {
            state.SkipWithError("no bare local connection");
            return;
        }
        RawDescriptor localClient(pair[0]);
        RawDescriptor localServer(pair[1]);

        std::array<std::uint8_t, messageSize> message{};
        std::array<std::uint8_t, messageSize> buffer{};
        const std::function<bool()> paths[] = {
            [&] {
                return client.Send(message.data(), messageSize, error) == static_cast<int>(messageSize) &&
                       ReceiveAll<SocketError>(*server, buffer.data()) &&
                       server->Send(buffer.data(), messageSize, error) == static_cast<int>(messageSize) &&
                       ReceiveAll<SocketError>(client, buffer.data());
            },
            [&] { return RawRoundTrip(rawClient.Get(), rawServer.Get(), message.data(), buffer.data()); },
            [&] {
                return ipcClient.Send(message.data(), messageSize, ipcError) == static_cast<int>(messageSize) &&
                       ReceiveAll<IpcSocketError>(*ipcServer, buffer.data()) &&
                       ipcServer->Send(buffer.data(), messageSize, ipcError) == static_cast<int>(messageSize) &&
                       ReceiveAll<IpcSocketError>(ipcClient, buffer.data());
            },
            [&] { return RawRoundTrip(localClient.Get(), localServer.Get(), message.data(), buffer.data()); },
        };
        const char* const names[] = {"net_socket_ns", "raw_tcp_ns", "ipc_socket_ns", "raw_local_ns"};
        std::array<double, 4> totalNs{};
        for (auto _ : state)
        {
            for (std::size_t path = 0; path < totalNs.size(); ++path)
            {
                const auto begin = std::chrono::steady_clock::now();
                if (!paths[path]())
                {
                    state.SkipWithError("round trip failed");
                    return;
                }
                totalNs[path] += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count();
            }
            benchmark::DoNotOptimize(buffer.data());
        }
        for (std::size_t path = 0; path < totalNs.size(); ++path)
        {
            state.counters[names[path]] = benchmark::Counter(totalNs[path], benchmark::Counter::kAvgIterations);
        }
    }
}
BENCHMARK(BM_SocketRoundTrips);

const bool registered =
    RatioReporter::Register("net_socket_tcp_roundtrip", "BM_SocketRoundTrips:net_socket_ns",
                            "BM_SocketRoundTrips:raw_tcp_ns") &&
    RatioReporter::Register("ipc_socket_roundtrip", "BM_SocketRoundTrips:ipc_socket_ns",
                            "BM_SocketRoundTrips:raw_local_ns");

} // namespace
