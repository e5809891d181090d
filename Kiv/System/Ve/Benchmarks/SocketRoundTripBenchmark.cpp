// Round trips of 64 bytes over a loopback TCP connection and over an abstract
// local stream socket: through the layer's socket service objects at both
// ends, against bare send and recv on sockets set up the same way. An echo
// thread per connection answers every message. The ratio line is the median
// over the repetitions of ours/raw.
#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "Kiv/System/Ve/Benchmarks/BenchmarkSummary.hpp"
#include "Kiv/System/Ve/Benchmarks/OsLayer.hpp"
#include "Kiv/System/Ve/ISocketService.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

namespace
{

using Kiv::System::Ve::ISocketService;
using Kiv::System::Ve::Benchmarks::BenchmarkSummary;
using Kiv::System::Ve::Benchmarks::OsLayer;
using Kiv::System::Ve::Internal::ServiceFactory;
using SocketPointer = std::unique_ptr<ISocketService>;
using SocketError = ISocketService::SocketError;

constexpr std::size_t MessageSize = 64;
constexpr int Iterations = 20000;
constexpr int Repetitions = 7;

std::string AbstractName(const char* tag)
{
    return std::string("kiv-bench-") + std::to_string(getpid()) + "-" + tag;
}

// --- through the service objects ---

bool TransferAll(ISocketService& socket, char* buffer, bool sending)
{
    std::size_t done = 0;
    while (done < MessageSize)
    {
        SocketError error = SocketError::None;
        const auto remaining = static_cast<std::uint32_t>(MessageSize - done);
        const std::int32_t count = sending ? socket.Send(buffer + done, remaining, error)
                                           : socket.Recv(buffer + done, remaining, error);
        if (count <= 0)
        {
            return false;
        }
        done += static_cast<std::size_t>(count);
    }
    return true;
}

struct ServicePair
{
    SocketPointer listener;
    SocketPointer client;
    SocketPointer server;
};

// The server end stays null when the connection could not be made.
ServicePair ConnectServices(bool local)
{
    ServiceFactory& factory = ServiceFactory::GetInstance();
    const auto domain = local ? ISocketService::SocketDomain::Local : ISocketService::SocketDomain::Inet;
    const auto stream = ISocketService::SocketType::Stream;
    const auto blocking = ISocketService::SocketBlockingMode::Blocking;
    ServicePair pair;
    pair.listener.reset(factory.CreateSocket(stream, domain, blocking));
    pair.client.reset(factory.CreateSocket(stream, domain, blocking));
    const std::string name = AbstractName("ours");
    std::int32_t port = 0;
    const SocketError bound = local ? pair.listener->Bind(name) : pair.listener->Bind(htonl(INADDR_LOOPBACK), port);
    if (bound != SocketError::None || pair.listener->Listen(1) != SocketError::None)
    {
        return pair;
    }
    const SocketError connected =
        local ? pair.client->Connect(name) : pair.client->Connect(htonl(INADDR_LOOPBACK), port);
    if (connected != SocketError::None)
    {
        return pair;
    }
    SocketError error = SocketError::None;
    if (local)
    {
        Kiv::String peer;
        pair.server.reset(pair.listener->Accept(peer, error));
    }
    else
    {
        std::uint32_t address = 0;
        pair.server.reset(pair.listener->Accept(address, port, error));
        if (pair.server != nullptr)
        {
            int on = 1;
            pair.client->SetSockOpt(ISocketService::SocketOptionName::NoDelay, &on, sizeof on);
            pair.server->SetSockOpt(ISocketService::SocketOptionName::NoDelay, &on, sizeof on);
        }
    }
    return pair;
}

// --- the raw reference ---

bool RawTransferAll(int socket, char* buffer, bool sending)
{
    std::size_t done = 0;
    while (done < MessageSize)
    {
        const ssize_t count = sending ? ::send(socket, buffer + done, MessageSize - done, MSG_NOSIGNAL)
                                      : ::recv(socket, buffer + done, MessageSize - done, 0);
        if (count <= 0)
        {
            return false;
        }
        done += static_cast<std::size_t>(count);
    }
    return true;
}

struct RawPair
{
    int listener = -1;
    int client = -1;
    int server = -1;

    ~RawPair()
    {
        for (int descriptor : {listener, client, server})
        {
            if (descriptor >= 0)
            {
                ::close(descriptor);
            }
        }
    }
};

bool ConnectRaw(bool local, RawPair& pair)
{
    const int domain = local ? AF_UNIX : AF_INET;
    pair.listener = ::socket(domain, SOCK_STREAM, 0);
    pair.client = ::socket(domain, SOCK_STREAM, 0);
    if (local)
    {
        // The same full-size abstract address the service objects use.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = AbstractName("raw");
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        if (::bind(pair.listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(pair.listener, 1) != 0 ||
            ::connect(pair.client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        {
            return false;
        }
    }
    else
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(pair.listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(pair.listener, 1) != 0 ||
            ::getsockname(pair.listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            ::connect(pair.client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        {
            return false;
        }
    }
    pair.server = ::accept(pair.listener, nullptr, nullptr);
    if (pair.server < 0)
    {
        return false;
    }
    if (!local)
    {
        int on = 1;
        ::setsockopt(pair.client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        ::setsockopt(pair.server, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    return true;
}

// One iteration is one round trip through the service objects, then one
// through the bare sockets: alternating them keeps both under the same load
// of the machine, so their ratio holds even when the times drift.
void RoundTrip(benchmark::State& state, bool local, const std::string& name)
{
    OsLayer layer;
    ServicePair ours = ConnectServices(local);
    RawPair raw;
    if (ours.server == nullptr || !ConnectRaw(local, raw))
    {
        state.SkipWithError("could not connect");
        return;
    }
    std::thread oursEcho([&ours] {
        pthread_setname_np(pthread_self(), "bench-echo");
        char buffer[MessageSize];
        while (TransferAll(*ours.server, buffer, false) && TransferAll(*ours.server, buffer, true))
        {
        }
    });
    const int rawServer = raw.server;
    std::thread rawEcho([rawServer] {
        pthread_setname_np(pthread_self(), "bench-echo-raw");
        char buffer[MessageSize];
        while (RawTransferAll(rawServer, buffer, false) && RawTransferAll(rawServer, buffer, true))
        {
        }
    });

    char message[MessageSize];
    std::memset(message, 'm', sizeof message);
    std::chrono::steady_clock::duration oursTime{};
    std::chrono::steady_clock::duration rawTime{};
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        const bool oursDone = TransferAll(*ours.client, message, true) && TransferAll(*ours.client, message, false);
        const auto middle = std::chrono::steady_clock::now();
        const bool rawDone = RawTransferAll(raw.client, message, true) && RawTransferAll(raw.client, message, false);
        const auto end = std::chrono::steady_clock::now();
        if (!oursDone || !rawDone)
        {
            state.SkipWithError("round trip failed");
            break;
        }
        oursTime += middle - start;
        rawTime += end - middle;
    }
    ours.client->Shutdown();
    ::shutdown(raw.client, SHUT_RDWR);
    oursEcho.join();
    rawEcho.join();

    const auto iterations = static_cast<double>(state.iterations());
    const double oursNs = std::chrono::duration<double, std::nano>(oursTime).count() / iterations;
    const double rawNs = std::chrono::duration<double, std::nano>(rawTime).count() / iterations;
    state.counters["ours_ns"] = oursNs;
    state.counters["raw_ns"] = rawNs;
    if (rawNs > 0)
    {
        BenchmarkSummary::Record(name, oursNs / rawNs);
    }
}

void BM_TcpRoundTrip(benchmark::State& state)
{
    RoundTrip(state, false, "tcp_roundtrip");
}

void BM_UnixRoundTrip(benchmark::State& state)
{
    RoundTrip(state, true, "unix_roundtrip");
}

BENCHMARK(BM_TcpRoundTrip)->Iterations(Iterations)->Repetitions(Repetitions)->UseRealTime();
BENCHMARK(BM_UnixRoundTrip)->Iterations(Iterations)->Repetitions(Repetitions)->UseRealTime();

void PrintRatio(std::ostream& out, const char* name)
{
    double ratio = 0;
    if (BenchmarkSummary::Median(name, ratio))
    {
        out << "RATIO " << name << " " << std::fixed << std::setprecision(3) << ratio << "\n";
    }
}

const bool printerAdded = BenchmarkSummary::AddPrinter([](std::ostream& out) {
    PrintRatio(out, "tcp_roundtrip");
    PrintRatio(out, "unix_roundtrip");
});

} // namespace
