#include "Kiv/System/Rsc/Client/RemoteServiceManager.hpp"

#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/RemotingClient.hpp"
#include "CommonRemoting/Url.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Rsc/Services/IRscServiceProxy.hpp"
#include "Kiv/System/Rsc/Services/IRscServiceProxyFactory.hpp"

#include <cstdint>
#include <exception>
#include <string>

namespace Kiv::System::Rsc::Client
{

using Kiv::System::Commons::ArgumentException;
using Kiv::System::Commons::ArgumentNullException;
using Kiv::System::Commons::InvalidOperationException;
using Kiv::System::Commons::Diagnostics::Logging::LogFormat;
using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
using Services::IRscServiceProxy;
using Services::IRscServiceProxyFactory;
using Services::RscClient;

namespace
{

constexpr const char* ConnectedYet = "RemoteServiceManager is connected yet.";
constexpr const char* NotConnectedForAuthentication =
    "RemoteServiceManager shall be connected when authentication is applied.";
constexpr const char* NotConnectedForService = "RemoteServiceManager shall be connected when a service is requested.";
constexpr const char* NotConnectedForCall =
    "RemoteServiceManager is not connected: a proxy of an earlier connection was used.";

} // namespace

void RemoteServiceManager::ClientTransaction::Begin(IRscServiceProxy&)
{
    this->manager.RequireRscClient(NotConnectedForCall).BeginRemotingTransaction();
}

void RemoteServiceManager::ClientTransaction::End(IRscServiceProxy&)
{
    // The guard of a proxy call ends what Begin began; without a client there
    // is nothing to end (Begin failed).
    if (this->manager.rscClient != nullptr)
    {
        this->manager.rscClient->EndRemotingTransaction();
    }
}

RemoteServiceManager::RemoteServiceManager()
    : connectionInfo(Commons::Net::Url::Empty, TimeoutInfo::Default),
      clientTransaction(std::make_shared<ClientTransaction>(*this))
{
}

RemoteServiceManager::~RemoteServiceManager()
{
    try
    {
        Disconnect();
    }
    catch (...)
    {
        // A destructor reports nothing; the connection is released below anyway.
    }
    this->rscClient.reset();
    this->remotingClient.reset();
    this->clientTransaction.reset();
}

bool RemoteServiceManager::Connect()
{
    const Commons::Net::Url& url = this->connectionInfo.GetUrl();
    const String urlText = url.ToString();
    bool connected = false;
    try
    {
        const CommonRemoting::Url remotingUrl(url.host.GetStdString(), url.port, url.scheme.c_str());
        this->remotingClient = std::shared_ptr<CommonRemoting::RemotingClient>(new CommonRemoting::RemotingClient());
        if (this->remotingClient->TryConnect(remotingUrl, std::string(), std::string()))
        {
            this->rscClient = std::make_shared<RscClient>(
                String(remotingUrl.ToString()), this->remotingClient, this->clientTransaction);
            connected = true;
        }
    }
    catch (const CommonRemoting::CommonRemotingException& e)
    {
        // An address the transport does not take, or a process without client channel.
        LogFormat(log, LogLevel::Error, "Could not connect to '{0}': {1}", urlText, e.ToString());
    }
    if (!connected)
    {
        // Not connected means no client at all, also not the one of an earlier connection.
        this->rscClient.reset();
        this->remotingClient.reset();
        LogFormat(log, LogLevel::Error, "Could not connect to: {0}", urlText);
        return false;
    }
    LogFormat(log, LogLevel::Debug, "Successfully connected  to: {0}", urlText);
    return true;
}

bool RemoteServiceManager::TryConnect(const ConnectionInfo& info)
{
    if (IsConnected())
    {
        LogFormat(log, LogLevel::Debug, ConnectedYet);
        return false;
    }
    this->connectionInfo = info;
    return Connect();
}

bool RemoteServiceManager::Connect(const ConnectionInfo& info)
{
    if (IsConnected())
    {
        throw InvalidOperationException(ConnectedYet);
    }
    if (!TryConnect(info))
    {
        throw InvalidOperationException("Could not connect to: {0}", this->connectionInfo.GetUrl().ToString());
    }
    return true;
}

void RemoteServiceManager::Disconnect()
{
    if (this->rscClient == nullptr)
    {
        return;
    }
    // Released also when closing throws: the connection is given up either way.
    std::shared_ptr<RscClient> client = std::move(this->rscClient);
    std::shared_ptr<CommonRemoting::RemotingClient> transport = std::move(this->remotingClient);
    client->Close(true);
}

bool RemoteServiceManager::TryReconnect()
{
    Disconnect();
    return Connect();
}

bool RemoteServiceManager::Reconnect()
{
    if (!TryReconnect())
    {
        throw InvalidOperationException("Could not reconnect to: {0}", this->connectionInfo.GetUrl().ToString());
    }
    return true;
}

bool RemoteServiceManager::IsConnected() const
{
    return this->remotingClient != nullptr && this->rscClient != nullptr && this->rscClient->IsConnected();
}

void RemoteServiceManager::Authenticate(Security::SecurityToken token)
{
    if (!IsConnected())
    {
        throw InvalidOperationException(NotConnectedForAuthentication);
    }
    // The token is a secret of the session: it is never logged.
    this->rscClient->Authenticate(token);
}

IRscServiceProxy* RemoteServiceManager::GetRscService(IRscServiceProxyFactory& factory)
{
    const char* providerName = factory.GetServiceProviderName();
    const char* serviceName = factory.GetServiceName();
    if (providerName == nullptr)
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "serviceProviderName");
    }
    if (serviceName == nullptr)
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "serviceName");
    }
    if (*providerName == '\0')
    {
        throw ArgumentException::Create("serviceProviderName", providerName, "ServiceProviderName must not be empty.");
    }
    if (*serviceName == '\0')
    {
        throw ArgumentException::Create("serviceName", serviceName, "ServiceName must not be empty.");
    }
    RscClient& client = RequireRscClient(NotConnectedForService);
    std::uint16_t providerHandle = 0;
    std::uint16_t serviceHandle = 0;
    client.GetServiceHandles(providerName, serviceName, providerHandle, serviceHandle);
    if (providerHandle == 0 || serviceHandle == 0)
    {
        return nullptr;
    }
    return factory.CreateServiceProxy(providerHandle, serviceHandle, client);
}

RscClient& RemoteServiceManager::RequireRscClient(const char* message) const
{
    if (this->rscClient == nullptr)
    {
        throw InvalidOperationException(message);
    }
    return *this->rscClient;
}

} // namespace Kiv::System::Rsc::Client
