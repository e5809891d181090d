#include "CommonRemoting/RemotingGatewayServer.hpp"

#include "CommonRemoting/AuthorizationSink.hpp"
#include "CommonRemoting/CRemoteEndPointsSink.hpp"
#include "CommonRemoting/ChannelInfo.hpp"
#include "CommonRemoting/ChannelKind.hpp"
#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/IpcForwardingSink.hpp"
#include "CommonRemoting/IpcListener.hpp"
#include "CommonRemoting/RemotingClient.hpp"
#include "CommonRemoting/RemotingServiceBrokerSink.hpp"
#include "CommonRemoting/RemotingUtilities.hpp"
#include "CommonRemoting/SecurityContextSink.hpp"
#include "CommonRemoting/TcpListener.hpp"

#include "Kiv/System/Commons/Net/NetworkInterfaceInfo.hpp"

#include <memory>

namespace CommonRemoting
{

using Internal::RemotingLog;

namespace
{
// The IPv4 address of the interface; false (logged) when it has none.
bool ResolveInterface(const std::string& interfaceName, IpAddress& address)
{
    namespace Net = Kiv::System::Commons::Net;
    Kiv::String error;
    Net::NetworkInterfaceInfo info;
    bool found = false;
    try
    {
        found = Net::NetworkInterfaceInfo::TryCreate(Kiv::String(interfaceName), error, info);
        if (found)
        {
            const std::string text = info.GetIpAddress().ToString().c_str();
            found = IpAddress::TryParse(text, address) && address.GetAddress() != 0;
            if (!found)
            {
                error = "it has no IPv4 address";
            }
        }
    }
    catch (...)
    {
        // Caught without naming the framework's exception type: naming it would
        // tie this library to the core library directly.
        found = false;
        error = "its address could not be read";
    }
    if (!found)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error,
            "Remoting gateway cannot listen on interface '%s': %s", interfaceName.c_str(), error.c_str());
    }
    return found;
}
} // namespace

RemotingGatewayServer::RemotingGatewayServer(const char* name) : name(name != nullptr ? name : "")
{
}

RemotingGatewayServer::~RemotingGatewayServer()
{
    Close();
}

bool RemotingGatewayServer::Setup(const ServerSettings& settings, RemotingServiceBroker* serviceBroker,
    IpcRemotingBrokerProxy* brokerProxy, Channel* clientChannel)
{
    this->brokerProxy = brokerProxy;
    if (clientChannel != nullptr)
    {
        RemotingClient::pClientChannel.store(clientChannel);
    }
    if (!RemotingServer::Setup(settings, serviceBroker))
    {
        return false;
    }
    if (this->settings.authorize)
    {
        if (this->authorizationSink == nullptr)
        {
            throw CommonRemotingException(0, "Authorization Sink was not set yet.");
        }
        if (this->settings.authorizator == nullptr)
        {
            throw CommonRemotingException(0, "Authorizator not set by security settings.");
        }
        this->authorizationSink->SetAuthorizator(this->settings.authorizator);
    }
    else
    {
        // Remote clients reach every service unchecked: never silently.
        RemotingLog::Write(RemotingLog::LogLevel::Warning,
            "Remoting gateway '%s' serves remote clients without authorization", this->name.c_str());
    }
    return true;
}

bool RemotingGatewayServer::CreateServerChannel()
{
    this->authorizationSink = nullptr;
    this->securityContextSink = nullptr;
    this->forwardingSink = nullptr;
    if (!RemotingServer::CreateServerChannel())
    {
        return false;
    }
    this->forwardingSink = new IpcForwardingSink(this->serverChannel, this->serviceBroker, this->brokerProxy);
    this->serverChannel.InsertSinkAfter(this->forwardingSink, nullptr);
    if (this->settings.authorize)
    {
        this->authorizationSink = new AuthorizationSink(this->serverChannel);
        this->serverChannel.InsertSinkAfter(this->authorizationSink, this->brokerSink);
        this->authorizationSink->SetForwardedServices(this->forwardingSink);
        this->securityContextSink = new SecurityContextSink(this->serverChannel);
        this->serverChannel.InsertSinkAfter(this->securityContextSink, this->serverChannel.GetRemoteEndPointSink());
    }
    return true;
}

void RemotingGatewayServer::AddListener(const TcpSettings& tcpSettings, std::int32_t gatewayId)
{
    if (!tcpSettings.interfaceName.empty() && tcpSettings.ipAddress.GetAddress() != 0)
    {
        throw CommonRemotingException(
            0, "Invalid Tcp settings: must not specify 'IpAddress' and 'InterfaceName' simultaneously.");
    }
    TcpSettings bound = tcpSettings;
    if (!tcpSettings.interfaceName.empty() && !ResolveInterface(tcpSettings.interfaceName, bound.ipAddress))
    {
        throw CommonRemotingException(
            0, "Invalid Tcp settings: interface '" + tcpSettings.interfaceName + "' has no IPv4 address.");
    }
    const std::string url = std::string(tcpSettings.encrypted ? "tls" : "tcp") + "://" +
        RemotingUtilities::IpAddressToString(bound.ipAddress.GetAddress()) + ":" + std::to_string(tcpSettings.port);
    const ChannelInfo channelInfo(ChannelKind::Tcp, url, tcpSettings.encrypted, this->settings.authorize, gatewayId);
    RemotingServer::AddListener(std::make_shared<TcpListener>(bound, this->settings, channelInfo, this));
}

void RemotingGatewayServer::AddListener(const IpcSettings& ipcSettings, std::int32_t gatewayId)
{
    const std::string url = "ipc://" + ipcSettings.socketName;
    if (url.size() > MaxIpcUrlLength)
    {
        throw CommonRemotingException(0, "Invalid Ipc settings: socket name '" + ipcSettings.socketName + "' is too long.");
    }
    const ChannelInfo channelInfo(ChannelKind::Ipc, url, false, this->settings.authorize, gatewayId);
    RemotingServer::AddListener(std::make_shared<IpcListener>(ipcSettings, this->settings, channelInfo, this));
}

void RemotingGatewayServer::Close()
{
    RemotingServer::Close();
    // The channel destroyed its sinks.
    this->authorizationSink = nullptr;
    this->securityContextSink = nullptr;
    this->forwardingSink = nullptr;
}

} // namespace CommonRemoting
