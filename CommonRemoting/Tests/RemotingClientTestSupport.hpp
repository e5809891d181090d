#pragma once

#include "CommonRemoting/CDataMarshallingTestService.hpp"
#include "CommonRemoting/CCommonRemotingTestService.hpp"
#include "CommonRemoting/RemotingClient.hpp"
#include "CommonRemoting/RemotingClientContext.hpp"
#include "CommonRemoting/RemotingSession.hpp"
#include "CommonRemoting/RscType.hpp"
#include "CommonRemoting/ServerSettings.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace CommonRemoting::Tests
{

// A name for an abstract local socket that no other test (or test run) uses.
inline std::string UniqueIpcName(const std::string& prefix)
{
    static std::atomic<int> counter{0};
    return "kiv-test-" + prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// A loopback TCP port that was free a moment ago (the kernel chose it).
inline std::int32_t FreeTcpPort()
{
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    std::int32_t port = 0;
    if (descriptor >= 0 && ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    {
        port = ntohs(address.sin_port);
    }
    if (descriptor >= 0)
    {
        ::close(descriptor);
    }
    return port;
}

// The process's client channel, made once with default settings.
inline void EnsureClientChannel()
{
    if (RemotingClient::pClientChannel.load() == nullptr)
    {
        RemotingClient::CreateClientChannel(ServerSettings());
    }
}

// What one invocation of a test service brought back.
struct InvocationResult
{
    bool answered = false;
    std::int32_t code = 0;
    std::string message;
    std::uint32_t value = 0;
};

// Invokes a method that takes one tagged Int32 and answers one.
inline InvocationResult InvokeInt32(RemotingClient& client, std::uint16_t provider, std::uint16_t service,
    std::uint16_t method, std::uint32_t value)
{
    InvocationResult result;
    std::lock_guard<RemotingMutexBase> guard(*client.GetMutex());
    if (client.GetSession() == nullptr)
    {
        result.code = -1;
        return result;
    }
    RemotingClientContext context(*client.GetSession());
    bool ok = context.BeginServiceInvocationRequest(provider, service, method) &&
        context.Run([&] {
            context.writer.WriteTag(static_cast<std::uint8_t>(RscType::Int32));
            context.writer.WriteUint32(value, true);
        }) == 0 &&
        context.EndServiceInvocationRequest() && context.BeginServiceInvocationResponse(provider, service, method);
    if (ok && !context.HasError())
    {
        ok = context.Run([&] {
            context.reader.ReadTag(static_cast<std::uint8_t>(RscType::Int32));
            result.value = context.reader.ReadUint32(true);
        }) == 0 &&
            context.EndServiceInvocationResponse();
    }
    result.answered = ok;
    result.code = context.GetEffectiveErrorCode();
    result.message = context.errorInfo.message;
    return result;
}

// SimpleArgumentTest of the data marshalling test service: answers twice the value.
inline InvocationResult InvokeSimpleArgument(RemotingClient& client, std::uint16_t provider, std::uint16_t service,
    std::uint32_t value)
{
    constexpr std::uint16_t SimpleArgumentMethod = 19;
    return InvokeInt32(client, provider, service, SimpleArgumentMethod, value);
}

// AbortRequestTest of the common test service: the server refuses the request
// with 0x20000007 and the connection goes on.
inline InvocationResult InvokeAbortRequest(RemotingClient& client, std::uint16_t provider, std::uint16_t service)
{
    constexpr std::uint16_t Method = 1;
    InvocationResult result;
    std::lock_guard<RemotingMutexBase> guard(*client.GetMutex());
    RemotingClientContext context(*client.GetSession());
    result.answered = context.BeginServiceInvocationRequest(provider, service, Method) &&
        context.Run([&] {
            context.writer.WriteUint32(0, false);
            context.writer.WriteArrayLength(0);
        }) == 0 &&
        context.EndServiceInvocationRequest() && context.BeginServiceInvocationResponse(provider, service, Method);
    result.code = context.GetEffectiveErrorCode();
    result.message = context.errorInfo.message;
    return result;
}

} // namespace CommonRemoting::Tests
