#pragma once

#include "CommonRemoting/IpcSettings.hpp"
#include "CommonRemoting/RemotingGatewayServer.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "CommonRemoting/TcpSettings.hpp"

#include <cstdint>

namespace CommonRemoting
{

class Channel;
class IpcRemotingBrokerProxy;
class RemotingServiceBroker;

// The remoting gateway as the remote-access component uses it: one gateway
// server, set up, given one channel per configured gateway, started and
// stopped. Failures come as CommonRemotingException with code 0.
class RemotingGateway
{
public:
    explicit RemotingGateway(const char* name);
    // Dispose, then the server goes.
    ~RemotingGateway();
    RemotingGateway(const RemotingGateway&) = delete;
    RemotingGateway& operator=(const RemotingGateway&) = delete;

    // Throws "Could not setup remoting server" when the server could not be set up.
    void Setup(const ServerSettings& settings, RemotingServiceBroker* serviceBroker,
        IpcRemotingBrokerProxy* brokerProxy, Channel* clientChannel);
    void AddTcpChannel(const TcpSettings& tcpSettings, std::int32_t gatewayId);
    void AddIpcChannel(const IpcSettings& ipcSettings, std::int32_t gatewayId);
    // Throws "Could not start remoting server" when a listener could not start.
    void Start();
    void Stop();
    // Any thread.
    bool IsStarted() const noexcept { return this->server.IsRunning(); }
    void Dispose();

    RemotingGatewayServer& GetServer() noexcept { return this->server; }

private:
    RemotingGatewayServer server;
};

} // namespace CommonRemoting
