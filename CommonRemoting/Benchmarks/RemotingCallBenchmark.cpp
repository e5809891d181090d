// One remoting call end to end: SimpleArgumentTest of the data marshalling
// test service (a tagged Int32 there and back) from a RemotingClient to a
// server of this process, over ipc, loopback tcp, and through the gateway
// (client -> gateway over tcp -> hosting server over ipc). Each call is timed
// on its own; the counters give the median and the 99th percentile in
// microseconds. The reference ping-pongs messages of the same sizes over bare
// sockets of the same kind with an echo thread, in the same run.
//
// Not measured here: tls. Its handshake is in TlsHandshakeBenchmark; a call
// over an established tls connection adds the record layer's cost to tcp.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CommonRemoting/Benchmarks/RawSocket.hpp"
#include "CommonRemoting/CDataMarshallingTestService.hpp"
#include "CommonRemoting/CTestServiceProvider.hpp"
#include "CommonRemoting/ChannelInfo.hpp"
#include "CommonRemoting/Internal/LoopbackTcpListener.hpp"
#include "CommonRemoting/IpcListener.hpp"
#include "CommonRemoting/IpcRemotingBroker.hpp"
#include "CommonRemoting/IpcRemotingBrokerProxy.hpp"
#include "CommonRemoting/IpcRemotingServer.hpp"
#include "CommonRemoting/IpcSettings.hpp"
#include "CommonRemoting/RemotingClient.hpp"
#include "CommonRemoting/RemotingGateway.hpp"
#include "CommonRemoting/RemotingPlatformFactory.hpp"
#include "CommonRemoting/RemotingServer.hpp"
#include "CommonRemoting/RemotingServiceBroker.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "CommonRemoting/TcpSettings.hpp"
#include "CommonRemoting/Tests/TestServiceCalls.hpp"
#include "Kiv/System/Commons/Benchmarks/CoreEnvironment.hpp"
#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"

namespace
{

using namespace CommonRemoting;
using Kiv::System::Commons::Benchmarks::CoreEnvironment;
using Kiv::System::Commons::Benchmarks::RatioReporter;
using Clock = std::chrono::steady_clock;
using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
using Kiv::System::Commons::Diagnostics::Logging::LogManager;

// A framed SimpleArgumentTest request or response: chunk length, header,
// tagged Int32, end tag, end marker.
constexpr std::size_t MessageSize = 4 + 16 + 5 + 1 + 4;

std::string Name(const char* what)
{
    return std::string("kiv-call-bench-") + what + "-" + std::to_string(::getpid());
}

// A loopback TCP port nobody listens on now.
std::int32_t FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    std::int32_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

// Median and 99th percentile of the calls, in microseconds.
void ReportPercentiles(benchmark::State& state, std::vector<double>& micros)
{
    if (micros.empty())
    {
        return;
    }
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

// The remoting library, the client channel and the servers of all three roads.
class CallEnvironment
{
public:
    CallEnvironment()
    {
        LogManager::Create(LogLevel::Off, nullptr, false, nullptr);
        RemotingPlatformFactory::Setup();
        if (RemotingClient::pClientChannel.load() == nullptr)
        {
            RemotingClient::CreateClientChannel(ServerSettings());
        }
        // Direct: ipc and loopback tcp to one server.
        this->ipcName = Name("ipc");
        this->tcpPort = FreePort();
        this->server.Setup(ServerSettings(), nullptr);
        this->server.GetServiceBroker()->AddServiceProvider(new CTestServiceProvider());
        this->server.AddListener(std::make_shared<IpcListener>(IpcSettings(this->ipcName.c_str(), 5, 0),
            this->server.GetSettings(), ChannelInfo(ChannelKind::Ipc, "ipc://" + this->ipcName, false, false, 0),
            &this->server));
        this->server.AddListener(std::make_shared<Internal::LoopbackTcpListener>(
            TcpSettings(this->tcpPort, IpAddress::Parse("127.0.0.1"), 5, true, false, 0), this->server.GetSettings(),
            ChannelInfo(ChannelKind::Tcp, "tcp://127.0.0.1:" + std::to_string(this->tcpPort), false, false, 0),
            &this->server));
        this->ready = this->server.Start();

        // Through the gateway: a hosting process (here: this one) with its broker.
        const std::string hostName = Name("host");
        const std::string brokerName = Name("broker");
        this->host = std::make_unique<IpcRemotingServer>(hostName.c_str(), 0, true);
        this->host->SetInvariantAddresses(brokerName, FreePort());
        this->ready = this->ready && this->host->Setup(ServerSettings(), IpcSettings("", 5, 0));
        this->host->GetOwnServiceBroker().AddServiceProvider(new CTestServiceProvider());
        IpcRemotingBroker* broker = this->host->GetIpcBroker();
        std::uint16_t handle = 0;
        this->ready = this->ready && broker != nullptr && broker->RegisterApplication(hostName, 0) &&
            broker->RegisterServiceProvider("Test", hostName, handle) &&
            broker->RegisterService(ServiceKey5{"Test", CDataMarshallingTestService::ServiceName}, hostName) &&
            this->host->Start();
        this->proxy = std::make_unique<IpcRemotingBrokerProxy>(brokerName);
        this->proxy->Connect();
        ServerSettings gatewaySettings;
        gatewaySettings.authorize = false;
        this->gateway = std::make_unique<RemotingGateway>("BenchGateway");
        this->gateway->Setup(gatewaySettings, nullptr, this->proxy.get(), nullptr);
        this->gatewayPort = FreePort();
        this->gateway->AddTcpChannel(
            TcpSettings(this->gatewayPort, IpAddress::Parse("127.0.0.1"), 5, true, false, 0), 1);
        this->gateway->Start();
        this->ready = this->ready && this->gateway->IsStarted();
    }

    ~CallEnvironment()
    {
        this->gateway.reset();
        this->proxy.reset();
        this->host.reset();
        this->server.Close();
        RemotingPlatformFactory::Dispose();
        LogManager::Dispose();
    }

    CallEnvironment(const CallEnvironment&) = delete;
    CallEnvironment& operator=(const CallEnvironment&) = delete;

    Url UrlOf(int road) const
    {
        switch (road)
        {
        case 0: return Url(this->ipcName);
        case 1: return Url("127.0.0.1", this->tcpPort, "tcp");
        default: return Url("127.0.0.1", this->gatewayPort, "tcp");
        }
    }

    bool ready = false;

private:
    std::string ipcName;
    std::int32_t tcpPort = 0;
    std::int32_t gatewayPort = 0;
    RemotingServer server;
    std::unique_ptr<IpcRemotingServer> host;
    std::unique_ptr<IpcRemotingBrokerProxy> proxy;
    std::unique_ptr<RemotingGateway> gateway;
};

// Arg: 0 ipc, 1 tcp, 2 gateway.
void BM_SimpleArgumentCall(benchmark::State& state)
{
    CoreEnvironment core;
    CallEnvironment environment;
    if (!environment.ready)
    {
        state.SkipWithError("servers did not start");
        return;
    }
    RemotingClient client;
    if (!client.TryConnect(environment.UrlOf(static_cast<int>(state.range(0)))))
    {
        state.SkipWithError("no connection");
        return;
    }
    std::uint16_t provider = 0;
    std::uint16_t service = 0;
    client.GetServiceHandles("Test", CDataMarshallingTestService::ServiceName, provider, service);
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state)
    {
        const auto start = Clock::now();
        const Tests::InvocationResult result = Tests::InvokeSimpleArgument(client, provider, service, 21);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        if (result.value != 42u)
        {
            state.SkipWithError("call failed");
            break;
        }
    }
    client.Close(true);
    ReportPercentiles(state, micros);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SimpleArgumentCall)->Arg(0)->Arg(1)->Arg(2)->UseRealTime();

using Benchmarks::Descriptor;
using Benchmarks::ReceiveAll;
using Benchmarks::SendAll;

// Arg: 0 a local stream socket (as ipc), 1 loopback tcp (as tcp and the gateway's outside leg).
void BM_RawPingPong(benchmark::State& state)
{
    const bool tcp = state.range(0) != 0;
    Descriptor listener(::socket(tcp ? AF_INET : AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    Descriptor client(::socket(tcp ? AF_INET : AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (tcp)
    {
        auto* address = reinterpret_cast<sockaddr_in*>(&storage);
        address->sin_family = AF_INET;
        address->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        length = sizeof(sockaddr_in);
    }
    else
    {
        auto* address = reinterpret_cast<sockaddr_un*>(&storage);
        address->sun_family = AF_UNIX;
        const std::string name = Name("raw");
        std::memcpy(address->sun_path + 1, name.data(), name.size());
        length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    }
    auto* address = reinterpret_cast<sockaddr*>(&storage);
    if (::bind(listener.Get(), address, length) != 0 || ::listen(listener.Get(), 5) != 0 ||
        ::getsockname(listener.Get(), address, &length) != 0 || ::connect(client.Get(), address, length) != 0)
    {
        state.SkipWithError("no connection");
        return;
    }
    Descriptor server(::accept(listener.Get(), nullptr, nullptr));
    if (tcp)
    {
        const int on = 1;
        ::setsockopt(client.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        ::setsockopt(server.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    std::thread echo([&] {
        ::pthread_setname_np(::pthread_self(), "RawEcho");
        std::uint8_t message[MessageSize];
        while (ReceiveAll(server.Get(), message, sizeof message) && SendAll(server.Get(), message, sizeof message))
        {
        }
    });
    std::uint8_t message[MessageSize] = {};
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state)
    {
        const auto start = Clock::now();
        if (!SendAll(client.Get(), message, sizeof message) || !ReceiveAll(client.Get(), message, sizeof message))
        {
            state.SkipWithError("round trip failed");
            break;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    ::shutdown(client.Get(), SHUT_RDWR);
    echo.join();
    ReportPercentiles(state, micros);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawPingPong)->Arg(0)->Arg(1)->UseRealTime();

const bool registered =
    RatioReporter::Register("remoting_call_ipc", "BM_SimpleArgumentCall/0/real_time", "BM_RawPingPong/0/real_time") &&
    RatioReporter::Register("remoting_call_tcp", "BM_SimpleArgumentCall/1/real_time", "BM_RawPingPong/1/real_time") &&
    RatioReporter::Register(
        "remoting_call_gateway", "BM_SimpleArgumentCall/2/real_time", "BM_RawPingPong/1/real_time");

} // namespace
