#pragma once

#include "CommonRemoting/IpcSettings.hpp"
#include "CommonRemoting/RemotingServer.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "CommonRemoting/TcpSettings.hpp"

#include <cstdint>
#include <string>

namespace CommonRemoting
{

class AuthorizationSink;
class IpcForwardingSink;
class IpcRemotingBrokerProxy;
class RemotingServiceBroker;
class SecurityContextSink;

// The remoting server that outside clients reach: serves the services of its
// own process and forwards calls to services of other processes over IPC
// (IpcForwardingSink at the end of its chain). With authorization on, every
// call passes a security-context sink and an authorization sink, forwarded
// calls included, which the authorizator judges by their service names.
//
// An owner calls: construct, Setup, AddListener (one per configured channel),
// Start, ..., Stop, Close or destruction, all from one thread.
class RemotingGatewayServer : public RemotingServer
{
public:
    // The name is copied.
    explicit RemotingGatewayServer(const char* name);
    // Close.
    ~RemotingGatewayServer() override;

    // Keeps the proxy (not owned), makes the client channel the process's one
    // when given, sets up the server part and hands the authorizator of the
    // settings to the authorization sink. False when the server part could
    // not be set up; throws CommonRemotingException when authorization is on
    // without its sink or authorizator.
    bool Setup(const ServerSettings& settings, RemotingServiceBroker* serviceBroker,
        IpcRemotingBrokerProxy* brokerProxy, Channel* clientChannel);
    // The plain chain, the forwarding sink behind it and, with authorization,
    // the security-context sink behind the remote end points sink and the
    // authorization sink behind the dispatch.
    bool CreateServerChannel() override;

    // A listener bound to the configured address, or to the IPv4 address of
    // the configured interface. Throws CommonRemotingException for both
    // together and for an interface without an address.
    void AddListener(const TcpSettings& tcpSettings, std::int32_t gatewayId);
    // Throws CommonRemotingException for a socket name too long for its URL.
    void AddListener(const IpcSettings& ipcSettings, std::int32_t gatewayId);
    using RemotingServer::AddListener;

    void Close();

    const std::string& GetName() const noexcept { return this->name; }
    IpcRemotingBrokerProxy* GetBrokerProxy() const noexcept { return this->brokerProxy; }
    // Owned by the channel; null without authorization, before set-up and after Close.
    AuthorizationSink* GetAuthorizationSink() const noexcept { return this->authorizationSink; }
    SecurityContextSink* GetSecurityContextSink() const noexcept { return this->securityContextSink; }
    IpcForwardingSink* GetForwardingSink() const noexcept { return this->forwardingSink; }

    // Longest URL of an IPC channel, "ipc://" and the socket name.
    static constexpr std::size_t MaxIpcUrlLength = 127;

private:
    std::string name;
    IpcRemotingBrokerProxy* brokerProxy = nullptr;
    AuthorizationSink* authorizationSink = nullptr;
    SecurityContextSink* securityContextSink = nullptr;
    IpcForwardingSink* forwardingSink = nullptr;
};

} // namespace CommonRemoting
