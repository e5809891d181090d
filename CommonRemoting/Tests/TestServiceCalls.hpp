#pragma once

// Calls of the transport's test services from a client, without the test
// framework, so that benchmarks make the same calls as the tests.
#include "CommonRemoting/RemotingClient.hpp"
#include "CommonRemoting/RemotingClientContext.hpp"
#include "CommonRemoting/RemotingSession.hpp"
#include "CommonRemoting/RscType.hpp"

#include <cstdint>
#include <mutex>
#include <string>

namespace CommonRemoting::Tests
{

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
