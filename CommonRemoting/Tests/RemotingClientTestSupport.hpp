#pragma once

#include "CommonRemoting/CDataMarshallingTestService.hpp"
#include "CommonRemoting/CCommonRemotingTestService.hpp"
#include "CommonRemoting/RemotingClient.hpp"
#include "CommonRemoting/RemotingClientContext.hpp"
#include "CommonRemoting/RemotingSession.hpp"
#include "CommonRemoting/RscType.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "CommonRemoting/Tests/TestServiceCalls.hpp"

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

} // namespace CommonRemoting::Tests
