// The round trip of one small tagged message over the IPC transport: the
// client writes a request header, a tagged Int32, a tagged string and the end
// tag through BinaryWriter2 into a SocketStream over a KivIpcSocket, a thread
// reads the message through its own SocketStream and sends it back, and the
// client reads it back through BinaryReader2 (the path of a remoting call
// without the server's dispatch). The reference ping-pongs the same bytes over
// a bare local stream socket in the abstract namespace with blocking send and
// recv and an echo thread of its own. Both are timed on the wall clock.
#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CommonRemoting/Benchmarks/MemoryStream.hpp"
#include "CommonRemoting/Benchmarks/RawSocket.hpp"
#include "CommonRemoting/IpcSettings.hpp"
#include "CommonRemoting/KivIpcSocket.hpp"
#include "CommonRemoting/RemotingCommand.hpp"
#include "CommonRemoting/RemotingContext.hpp"
#include "CommonRemoting/RemotingHeader.hpp"
#include "CommonRemoting/RscType.hpp"
#include "CommonRemoting/SocketStream.hpp"
#include "CommonRemoting/StreamSettings.hpp"
#include "Kiv/System/Commons/Benchmarks/CoreEnvironment.hpp"
#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"

namespace
{

using namespace CommonRemoting;
using Kiv::System::Commons::Benchmarks::CoreEnvironment;
using Kiv::System::Commons::Benchmarks::RatioReporter;

constexpr std::uint8_t endTag = 0xFF;
constexpr char text[] = "ping";

std::string SocketName(const char* what)
{
    return std::string("kiv-remoting-bench-") + what + "-" + std::to_string(::getpid());
}

void WriteMessage(RemotingContext& context)
{
    RemotingHeader header;
    header.command = static_cast<std::uint16_t>(RemotingCommand::InvokeService);
    header.serviceHandle = 1;
    header.methodHandle = 2;
    header.Write(context.writer);
    context.writer.WriteTag(static_cast<std::uint8_t>(RscType::Int32));
    context.writer.WriteUint32(4711, true);
    context.writer.WriteString(2, text, sizeof text);
    context.writer.WriteTag(endTag);
}

// False when the message that came back is not the one sent.
bool ReadMessage(RemotingContext& context)
{
    RemotingHeader header;
    int errorCode = 0;
    if (!header.Read(context.reader, errorCode))
    {
        return false;
    }
    context.reader.ReadTag(static_cast<std::uint8_t>(RscType::Int32));
    const std::uint32_t value = context.reader.ReadUint32(true);
    char received[16] = {};
    context.reader.ReadString(2, received, sizeof received);
    context.reader.ReadTag(endTag);
    return header.methodHandle == 2 && value == 4711 && std::strcmp(received, text) == 0;
}

// The message as the writer puts it on the wire.
const std::vector<std::uint8_t>& MessageBytes()
{
    static const std::vector<std::uint8_t> bytes = [] {
        Benchmarks::MemoryStream stream;
        RemotingContext context(&stream, &stream, true);
        context.Run([&] {
            WriteMessage(context);
            stream.Flush(false);
        });
        return std::vector<std::uint8_t>(stream.GetBytes().begin(), stream.GetBytes().end());
    }();
    return bytes;
}

// Sends every message it receives back until the connection ends.
void EchoThroughStream(std::shared_ptr<RemotingSocketBase> socket, const StreamSettings& settings)
{
    ::pthread_setname_np(::pthread_self(), "RemotingEcho");
    SocketStream stream(std::move(socket), settings);
    std::vector<std::uint8_t> message(MessageBytes().size());
    const auto size = static_cast<std::int32_t>(message.size());
    for (;;)
    {
        std::int32_t got = 0;
        while (got < size)
        {
            const std::int32_t result = stream.ReadData(message.data(), got, size - got, true);
            if (result <= 0)
            {
                return;
            }
            got += result;
        }
        if (stream.WriteBufferedData(message.data(), 0, size, true) != size || !stream.Flush(false))
        {
            return;
        }
    }
}

void BM_RemotingIpcRoundTrip(benchmark::State& state)
{
    CoreEnvironment environment;
    {
        const Url url(SocketName("remoting"));
        const IpcSettings settings(url.GetHost().c_str(), 5, 0);
        auto listener = std::make_shared<KivIpcSocket>(true, settings);
        auto client = std::make_shared<KivIpcSocket>(true, settings);
        int error = 0;
        Url peer("none");
        std::shared_ptr<RemotingSocketBase> server;
        if (!listener->Bind(url, error) || !listener->Listen(5, error) || !client->Connect(url, error) ||
            !(server = listener->Accept(peer, error)))
        {
            state.SkipWithError("no IPC connection");
            return;
        }
        const StreamSettings streamSettings;
        std::thread echo(&EchoThroughStream, server, streamSettings);
        {
            SocketStream stream(client, streamSettings);
            RemotingContext context(&stream, &stream, true);
            for (auto _ : state)
            {
                bool same = false;
                const std::int32_t result = context.Run([&] {
                    WriteMessage(context);
                    stream.Flush(false);
                    same = ReadMessage(context);
                });
                if (result != 0 || !same)
                {
                    state.SkipWithError("round trip failed");
                    break;
                }
            }
        }
        client->Shutdown();
        echo.join();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RemotingIpcRoundTrip)->UseRealTime();

using Benchmarks::Descriptor;
using Benchmarks::ReceiveAll;
using Benchmarks::SendAll;

void EchoRaw(int descriptor)
{
    ::pthread_setname_np(::pthread_self(), "RawEcho");
    std::vector<std::uint8_t> message(MessageBytes().size());
    while (ReceiveAll(descriptor, message.data(), message.size()) &&
           SendAll(descriptor, message.data(), message.size()))
    {
    }
}

void BM_RawUnixSocketRoundTrip(benchmark::State& state)
{
    const std::string name = SocketName("raw");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Abstract namespace: a leading zero byte, no file.
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());

    Descriptor listener(::socket(AF_UNIX, SOCK_STREAM, 0));
    Descriptor client(::socket(AF_UNIX, SOCK_STREAM, 0));
    if (::bind(listener.Get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener.Get(), 5) != 0 ||
        ::connect(client.Get(), reinterpret_cast<sockaddr*>(&address), length) != 0)
    {
        state.SkipWithError("no local connection");
        return;
    }
    Descriptor server(::accept(listener.Get(), nullptr, nullptr));
    std::thread echo(&EchoRaw, server.Get());

    const std::vector<std::uint8_t>& message = MessageBytes();
    std::vector<std::uint8_t> answer(message.size());
    for (auto _ : state)
    {
        if (!SendAll(client.Get(), message.data(), message.size()) ||
            !ReceiveAll(client.Get(), answer.data(), answer.size()) || answer != message)
        {
            state.SkipWithError("round trip failed");
            break;
        }
    }
    ::shutdown(client.Get(), SHUT_RDWR);
    echo.join();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawUnixSocketRoundTrip)->UseRealTime();

// Wall-clock runs carry the suffix in their names.
const bool registered = RatioReporter::Register(
    "remoting_ipc_roundtrip", "BM_RemotingIpcRoundTrip/real_time", "BM_RawUnixSocketRoundTrip/real_time");

} // namespace
