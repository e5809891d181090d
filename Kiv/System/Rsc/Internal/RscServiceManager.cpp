#include "Kiv/System/Rsc/Internal/RscServiceManager.hpp"

#include "CommonRemoting/CRemotingServiceProviderBase.hpp"
#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/IService.hpp"
#include "CommonRemoting/IServiceFactory.hpp"
#include "CommonRemoting/IServiceProxyFactory.hpp"
#include "CommonRemoting/IpcRemotingBroker.hpp"
#include "CommonRemoting/IpcRemotingBrokerProxy.hpp"
#include "CommonRemoting/IpcRemotingServer.hpp"
#include "CommonRemoting/RemotingClient.hpp"
#include "CommonRemoting/RemotingMutexBase.hpp"
#include "CommonRemoting/RemotingServiceBroker.hpp"
#include "CommonRemoting/RemotingServiceProvider.hpp"
#include "CommonRemoting/RemotingSession.hpp"
#include "CommonRemoting/Url.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/InvalidCastException.hpp"
#include "Kiv/System/Rsc/Internal/Remoting/RscServiceProviderAdapter.hpp"
#include "Kiv/System/Rsc/Services/IRscService.hpp"
#include "Kiv/System/Rsc/Services/IRscServiceFactory.hpp"
#include "Kiv/System/Rsc/Services/IRscServiceProxy.hpp"
#include "Kiv/System/Rsc/Services/IRscServiceProxyFactory.hpp"
#include "Kiv/System/Rsc/Services/Internal/ConnectionProbe.hpp"
#include "Kiv/System/Rsc/Services/RscClient.hpp"
#include "Kiv/System/Rsc/Services/RscErrors.hpp"
#include "Kiv/System/Rsc/Services/RscException.hpp"

#include <cstring>
#include <exception>
#include <string>
#include <utility>

namespace Kiv::System::Rsc::Internal
{

using CommonRemoting::CommonRemotingException;
using Kiv::System::Commons::ArgumentException;
using Kiv::System::Commons::ArgumentNullException;
using Kiv::System::Commons::InvalidCastException;
using Kiv::System::Commons::Diagnostics::Logging::LogFormat;
using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
using Kiv::System::Rsc::Internal::Remoting::RscServiceProviderAdapter;
using Kiv::System::Rsc::Services::IRscAuthorizator;
using Kiv::System::Rsc::Services::IRscService;
using Kiv::System::Rsc::Services::IRscServiceFactory;
using Kiv::System::Rsc::Services::IRscServiceProxy;
using Kiv::System::Rsc::Services::IRscServiceProxyFactory;
using Kiv::System::Rsc::Services::RscClient;
using Kiv::System::Rsc::Services::RscErrors;
using Kiv::System::Rsc::Services::RscException;

namespace
{

const char* const LookupFailed = "Exception was thrown in ServiceManager::GetService()";

// The text of whatever a lookup caught, for the log.
String DescribeCurrentException()
{
    try
    {
        throw;
    }
    catch (const Kiv::Exception& e)
    {
        return e.ToString();
    }
    catch (const CommonRemotingException& e)
    {
        return String(e.ToString());
    }
    catch (const std::exception& e)
    {
        return String(e.what());
    }
    catch (...)
    {
        return String("unknown exception");
    }
}

} // namespace

RscServiceManager::RscServiceManager(
    const String& processName, int localTcpPort, CommonRemoting::IpcRemotingServer* server)
    : processName(processName), localTcpPort(localTcpPort), server(server)
{
    if (server == nullptr)
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "server");
    }
    std::shared_ptr<CommonRemoting::IpcRemotingBrokerProxy> proxy(
        new CommonRemoting::IpcRemotingBrokerProxy(server->GetInvariantIpcAddress()));
    if (server->GetIpcBroker() != nullptr)
    {
        proxy->SetLocalBroker(server->GetIpcBroker());
    }
    try
    {
        proxy->Connect();
        if (localTcpPort != 0)
        {
            // A refusal (the name holds another port) leaves the process
            // reachable over IPC; nothing depends on the answer.
            proxy->RegisterApplication(processName.GetStdString(), localTcpPort);
        }
    }
    catch (const CommonRemotingException& e)
    {
        throw RscException(Services::ToRscErrors(e.GetErrorCode()), String(e.GetMessage()));
    }
    this->brokerProxy = std::move(proxy);
}

RscServiceManager::~RscServiceManager()
{
    try
    {
        this->Dispose();
    }
    catch (...)
    {
        // Tear-down goes on; the connections close with their owners.
    }
}

bool RscServiceManager::IsEmpty(const char* name, std::int32_t maxLength)
{
    return name == nullptr || ::strnlen(name, static_cast<std::size_t>(maxLength)) == 0;
}

void RscServiceManager::CheckNameLength(const char* parameterName, const char* name, std::int32_t maxLength)
{
    // The transport's fields hold maxLength bytes with the terminating zero;
    // a longer name would be cut there and could meet another one.
    if (name != nullptr && ::strnlen(name, static_cast<std::size_t>(maxLength)) >= static_cast<std::size_t>(maxLength))
    {
        throw ArgumentException::Create(parameterName, String(name),
            String::Format("Name is longer than {0} characters", maxLength - 1).c_str());
    }
}

std::shared_ptr<CommonRemoting::IpcRemotingBrokerProxy> RscServiceManager::GetBrokerProxy() const
{
    std::shared_lock lock(this->tablesLock);
    if (this->brokerProxy == nullptr)
    {
        throw CommonRemotingException("RemotingBrokerProxy is not connected yet");
    }
    return this->brokerProxy;
}

CommonRemoting::RemotingServiceBroker& RscServiceManager::GetServiceBroker()
{
    CommonRemoting::RemotingServiceBroker* broker = this->server->GetServiceBroker();
    return broker != nullptr ? *broker : this->server->GetOwnServiceBroker();
}

std::uint16_t RscServiceManager::RegisterServiceProviderAtBroker(const char* serviceProviderName)
{
    std::uint16_t handle = 0;
    const bool registered = this->GetBrokerProxy()->RegisterServiceProvider(
        serviceProviderName, this->processName.GetStdString(), handle);
    if (!registered || handle == 0)
    {
        throw RscException(RscErrors::GeneralError,
            String::Format("Could not register service provider '{0}'", serviceProviderName));
    }
    return handle;
}

void RscServiceManager::RegisterServiceAtBroker(const char* serviceProviderName, const char* serviceName)
{
    const CommonRemoting::ServiceKey5 key{serviceProviderName, serviceName};
    if (!this->GetBrokerProxy()->RegisterService(key, this->processName.GetStdString()))
    {
        throw RscException(RscErrors::GeneralError, String::Format("Could not register service: {0}", serviceName));
    }
}

template <typename Factory>
void RscServiceManager::PublishInTable(ServiceTable<Factory>& table, const char* serviceProviderName,
    const char* serviceName, Factory& factory)
{
    CheckNameLength("serviceProviderName", serviceProviderName, MaxServiceProviderNameLength);
    CheckNameLength("serviceName", serviceName, MaxServiceNameLength);

    std::lock_guard publishing(this->publishMutex);
    const char* storedProvider = nullptr;
    const char* storedService = nullptr;
    {
        std::unique_lock lock(this->tablesLock);
        auto provider = table.find(serviceProviderName);
        if (provider == table.end())
        {
            provider = table.emplace(String(serviceProviderName), ServiceMap<Factory>()).first;
        }
        if (provider->second.find(serviceName) != provider->second.end())
        {
            throw ArgumentException("Service '{0}' was registered yet", serviceName);
        }
        auto service = provider->second.emplace(String(serviceName), &factory).first;
        storedProvider = provider->first.c_str();
        storedService = service->first.c_str();
    }
    this->RegisterService(storedProvider, storedService, &factory);
}

void RscServiceManager::PublishService(const char* serviceProviderName, const char* serviceName,
    IRscServiceFactory& factory)
{
    if (IsEmpty(serviceProviderName, MaxServiceProviderNameLength))
    {
        serviceProviderName = this->processName.c_str();
    }
    if (IsEmpty(serviceName, MaxServiceNameLength))
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "serviceName");
    }
    this->PublishInTable(this->rscServices, serviceProviderName, serviceName, factory);
}

void RscServiceManager::PublishRemotingService(const char* serviceProviderName, const char* serviceName,
    CommonRemoting::IServiceFactory& factory)
{
    if (IsEmpty(serviceProviderName, MaxServiceProviderNameLength))
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "serviceProviderName");
    }
    // Without a name the entry could never be looked up, and a null one would
    // be read; refused as on the RSC path.
    if (IsEmpty(serviceName, MaxServiceNameLength))
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "serviceName");
    }
    this->PublishInTable(this->remotingServices, serviceProviderName, serviceName, factory);
}

void RscServiceManager::PublishComponentService(const char* serviceProviderName, const char* serviceName,
    IRscServiceFactory* factory)
{
    // Owned from here on; deleted at once when it cannot be kept.
    std::shared_ptr<IRscServiceFactory> owner(factory);
    if (factory == nullptr)
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "factory");
    }
    {
        std::lock_guard publishing(this->publishMutex);
        this->ownedFactories.push_back(owner);
    }
    this->PublishService(serviceProviderName, serviceName, *factory);
}

void RscServiceManager::PublishRemotingServiceProvider(const char* serviceProviderName,
    CommonRemoting::CRemotingServiceProviderBase* provider)
{
    if (provider == nullptr)
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "provider");
    }
    if (IsEmpty(serviceProviderName, MaxServiceProviderNameLength))
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "serviceProviderName");
    }
    CheckNameLength("serviceProviderName", serviceProviderName, MaxServiceProviderNameLength);

    std::lock_guard publishing(this->publishMutex);
    CommonRemoting::RemotingServiceBroker& broker = this->GetServiceBroker();
    if (broker.GetServiceProvider(serviceProviderName) != nullptr)
    {
        throw RscException(RscErrors::GeneralError,
            String::Format("The service provider was published yet: {0}", serviceProviderName));
    }
    // A refused provider is not added under the handle 0 that the broker
    // left: the caller learns at once that nobody else can reach it.
    const std::uint16_t handle = this->RegisterServiceProviderAtBroker(serviceProviderName);
    broker.AddServiceProvider(handle, provider);
    provider->EnumerateServicesInternal(this, serviceProviderName, &RscServiceManager::RegisterServiceCallback);
}

void RscServiceManager::RegisterService(const char* serviceProviderName, const char* serviceName,
    IRscServiceFactory* factory)
{
    std::lock_guard publishing(this->publishMutex);
    CommonRemoting::RemotingServiceBroker& broker = this->GetServiceBroker();
    CommonRemoting::CRemotingServiceProviderBase* existing = broker.GetServiceProvider(serviceProviderName);
    if (existing != nullptr)
    {
        auto* adapter = dynamic_cast<RscServiceProviderAdapter*>(existing);
        if (adapter == nullptr)
        {
            throw RscException(RscErrors::GeneralError,
                String::Format("The service provider name was yet used for another type of service provider: {0}",
                    serviceProviderName));
        }
        adapter->AddServiceFactory(serviceName, factory);
    }
    else
    {
        const std::uint16_t handle = this->RegisterServiceProviderAtBroker(serviceProviderName);
        std::unique_ptr<RscServiceProviderAdapter> adapter(
            new RscServiceProviderAdapter(serviceProviderName, this->authorizator.load(), true, handle));
        adapter->AddServiceFactory(serviceName, factory);
        this->providerAdapters.reserve(this->providerAdapters.size() + 1);
        broker.AddServiceProvider(handle, adapter.get());
        this->providerAdapters.push_back(adapter.release());
    }
    this->RegisterServiceAtBroker(serviceProviderName, serviceName);
}

void RscServiceManager::RegisterService(const char* serviceProviderName, const char* serviceName,
    CommonRemoting::IServiceFactory* factory)
{
    std::lock_guard publishing(this->publishMutex);
    CommonRemoting::RemotingServiceBroker& broker = this->GetServiceBroker();
    CommonRemoting::CRemotingServiceProviderBase* existing = broker.GetServiceProvider(serviceProviderName);
    if (existing != nullptr)
    {
        auto* provider = dynamic_cast<CommonRemoting::RemotingServiceProvider*>(existing);
        if (provider == nullptr)
        {
            throw RscException(RscErrors::GeneralError,
                String::Format("The service provider name was yet used for another type of service provider: {0}",
                    serviceProviderName));
        }
        provider->AddServiceFactory(serviceName, factory);
    }
    else
    {
        // Refused by the broker: fail at once, as the RSC path does.
        const std::uint16_t handle = this->RegisterServiceProviderAtBroker(serviceProviderName);
        std::unique_ptr<CommonRemoting::RemotingServiceProvider> provider(
            new CommonRemoting::RemotingServiceProvider(serviceProviderName, true, handle));
        provider->AddServiceFactory(serviceName, factory);
        broker.AddServiceProvider(handle, provider.release());
    }
    this->RegisterServiceAtBroker(serviceProviderName, serviceName);
}

void RscServiceManager::RegisterServiceCallback(void* context, const char* serviceProviderName,
    const char* serviceName)
{
    auto* manager = static_cast<RscServiceManager*>(context);
    CheckNameLength("serviceName", serviceName, MaxServiceNameLength);
    manager->RegisterServiceAtBroker(serviceProviderName, serviceName);
}

template <typename Factory>
Factory* RscServiceManager::FindInTable(
    const ServiceTable<Factory>& table, const char* serviceProviderName, const char* serviceName) const
{
    if (serviceProviderName == nullptr || serviceName == nullptr)
    {
        return nullptr;
    }
    std::shared_lock lock(this->tablesLock);
    auto provider = table.find(serviceProviderName);
    if (provider == table.end())
    {
        return nullptr;
    }
    auto service = provider->second.find(serviceName);
    return service != provider->second.end() ? service->second : nullptr;
}

IRscService* RscServiceManager::GetLocalRscService(const char* serviceProviderName, const char* serviceName)
{
    IRscServiceFactory* factory = this->FindInTable(this->rscServices, serviceProviderName, serviceName);
    if (factory == nullptr)
    {
        return nullptr;
    }
    LogFormat(log, LogLevel::Debug, "Create local service '{0}:{1}'", serviceProviderName, serviceName);
    IRscAuthorizator* authorizator = factory->IsAuthorizationRequired() ? this->authorizator.load() : nullptr;
    return factory->CreateServiceImpl(serviceProviderName, authorizator);
}

CommonRemoting::IService* RscServiceManager::GetLocalRemotingService(const char* serviceProviderName,
    const char* serviceName)
{
    CommonRemoting::IServiceFactory* factory =
        this->FindInTable(this->remotingServices, serviceProviderName, serviceName);
    if (factory == nullptr)
    {
        return nullptr;
    }
    LogFormat(log, LogLevel::Debug, "Create local service '{0}:{1}'", serviceProviderName, serviceName);
    return factory->CreateServiceImpl();
}

std::shared_ptr<CommonRemoting::RemotingClient> RscServiceManager::Connect(const char* applicationName)
{
    std::shared_ptr<CommonRemoting::RemotingClient> client(new CommonRemoting::RemotingClient());
    client->Connect(CommonRemoting::Url(std::string(applicationName)));
    return client;
}

std::shared_ptr<RscClient> RscServiceManager::GetOrCreateSharedRscConnection(const char* applicationName)
{
    std::shared_ptr<RscClient> existing;
    {
        std::lock_guard lock(this->connectionsMutex);
        auto found = this->rscConnections.find(applicationName);
        if (found == this->rscConnections.end())
        {
            std::shared_ptr<CommonRemoting::RemotingClient> client = Connect(applicationName);
            auto rscClient = std::make_shared<RscClient>(String(applicationName), client);
            // An existing entry of a plain lookup stays.
            this->remotingConnections.try_emplace(String(applicationName), client);
            this->rscConnections.emplace(String(applicationName), rscClient);
            return rscClient;
        }
        existing = found->second;
    }
    // Outside the table's lock: checking the connection waits for a call in
    // flight on it, and that call may wait for a look-up of this process
    // (a process it calls calls back here).
    ReconnectIfLost(*existing, applicationName);
    return existing;
}

void RscServiceManager::ReconnectIfLost(RscClient& client, const char* applicationName)
{
    const std::shared_ptr<CommonRemoting::RemotingClient>& transport = client.GetRemotingClient();
    if (transport == nullptr)
    {
        return;
    }
    // Under the call transaction: a proxy call in flight keeps its session,
    // and a proxy that finds the connection lost at the same time does not
    // connect a second time over this one.
    std::lock_guard<CommonRemoting::RemotingMutexBase> transaction(*transport->GetMutex());
    if (client.IsClosedForGood())
    {
        // Closed by CloseAllClients or Dispose while this look-up found it.
        throw CommonRemoting::CommonRemotingException(0, RscClient::NotConnectedMessage);
    }
    const CommonRemoting::Url url{std::string(applicationName)};
    CommonRemoting::RemotingSession* session = transport->GetSession();
    if (session != nullptr && !Services::Internal::ConnectionProbe::IsOutOfStep(*session, url))
    {
        return;
    }
    if (session != nullptr)
    {
        transport->Close(false);
    }
    // In place: proxies made before keep their client and re-resolve their
    // handles, which the new session numbers afresh, on their next call.
    transport->Connect(url, std::string(), std::string());
    client.NotifyReconnected();
    LogFormat(log, LogLevel::Debug, "Connected to '{0}' again", applicationName);
}

RscClient* RscServiceManager::GetOrCreateRscConnection(const char* applicationName)
{
    return this->GetOrCreateSharedRscConnection(applicationName).get();
}

CommonRemoting::RemotingClient* RscServiceManager::GetOrCreateRemotingConnection(const char* applicationName)
{
    std::lock_guard lock(this->connectionsMutex);
    auto found = this->remotingConnections.find(applicationName);
    if (found != this->remotingConnections.end())
    {
        return found->second.get();
    }
    return this->GetOrCreateSharedRscConnection(applicationName)->GetRemotingClient().get();
}

bool RscServiceManager::FindRemoteService(const char* serviceProviderName, const char* serviceName,
    String& applicationName, std::uint16_t& serviceProviderHandle, bool logUnknownProvider)
{
    std::shared_ptr<CommonRemoting::IpcRemotingBrokerProxy> proxy = this->GetBrokerProxy();
    CommonRemoting::IpcServiceInfo info;
    if (!proxy->GetServiceInfo(CommonRemoting::ServiceKey5{serviceProviderName, serviceName}, info))
    {
        LogFormat(log, LogLevel::Debug, "Unknown service requested: {0}", serviceName);
        return false;
    }
    std::uint16_t handle = 0;
    if (!proxy->GetServiceProviderHandle(serviceProviderName, info.applicationName, handle) || handle == 0)
    {
        if (logUnknownProvider)
        {
            LogFormat(log, LogLevel::Debug, "Unknown service provider requested: {0}", serviceProviderName);
        }
        return false;
    }
    applicationName = String(info.applicationName);
    serviceProviderHandle = handle;
    return true;
}

IRscService* RscServiceManager::GetService(const char* serviceProviderName, IRscServiceProxyFactory& factory)
{
    if (serviceProviderName == nullptr)
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "serviceProviderName");
    }
    if (serviceProviderName[0] == '\0')
    {
        throw ArgumentException::Create("serviceProviderNameArg", String(""),
            "Service provider name parameter must not be empty");
    }
    CheckNameLength("serviceProviderName", serviceProviderName, MaxServiceProviderNameLength);
    const char* serviceName = factory.GetServiceName();
    CheckNameLength("serviceName", serviceName, MaxServiceNameLength);
    try
    {
        if (IRscService* local = this->GetLocalRscService(serviceProviderName, serviceName))
        {
            return local;
        }
        String applicationName;
        std::uint16_t serviceProviderHandle = 0;
        if (!this->FindRemoteService(serviceProviderName, serviceName, applicationName, serviceProviderHandle, true))
        {
            return nullptr;
        }
        // Held for the lookup: a concurrent CloseAllClients does not free it under us.
        std::shared_ptr<RscClient> client = this->GetOrCreateSharedRscConnection(applicationName.c_str());
        // 0 when the other process could not create the service for this
        // session; the proxy is made all the same.
        const std::uint16_t serviceHandle = client->GetServiceHandle(serviceProviderName, serviceName);
        std::unique_ptr<IRscServiceProxy> proxy(
            factory.CreateServiceProxy(serviceProviderHandle, serviceHandle, *client));
        auto* service = dynamic_cast<IRscService*>(proxy.get());
        if (service == nullptr)
        {
            throw InvalidCastException("The proxy does not implement service interface '{0}'.", serviceName);
        }
        proxy.release();
        return service;
    }
    catch (...)
    {
        LogFormat(log, LogLevel::Error, LookupFailed);
        LogFormat(log, LogLevel::Error, "Reason: {0}", DescribeCurrentException());
        return nullptr;
    }
}

CommonRemoting::IService* RscServiceManager::GetService(const char* serviceProviderName,
    CommonRemoting::IServiceProxyFactory& factory)
{
    if (IsEmpty(serviceProviderName, MaxServiceProviderNameLength))
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "serviceProviderName");
    }
    CheckNameLength("serviceProviderName", serviceProviderName, MaxServiceProviderNameLength);
    const char* serviceName = factory.GetServiceName();
    CheckNameLength("serviceName", serviceName, MaxServiceNameLength);
    if (CommonRemoting::IService* local = this->GetLocalRemotingService(serviceProviderName, serviceName))
    {
        return local;
    }
    try
    {
        String applicationName;
        std::uint16_t serviceProviderHandle = 0;
        if (!this->FindRemoteService(serviceProviderName, serviceName, applicationName, serviceProviderHandle, false))
        {
            return nullptr;
        }
        std::shared_ptr<CommonRemoting::RemotingClient> client;
        {
            std::lock_guard lock(this->connectionsMutex);
            auto found = this->remotingConnections.find(applicationName);
            if (found != this->remotingConnections.end())
            {
                client = found->second;
            }
            else
            {
                client = Connect(applicationName.c_str());
                this->remotingConnections.emplace(applicationName, client);
            }
        }
        const std::uint16_t remoteProviderHandle = client->GetServiceProviderHandle(serviceProviderName);
        const std::uint16_t serviceHandle = client->GetServiceHandle(remoteProviderHandle, serviceName);
        return factory.CreateServiceProxy(serviceProviderHandle, serviceHandle, client.get());
    }
    catch (...)
    {
        LogFormat(log, LogLevel::Error, LookupFailed);
        LogFormat(log, LogLevel::Error, "Reason: {0}", DescribeCurrentException());
        return nullptr;
    }
}

void RscServiceManager::SetAuthorizator(IRscAuthorizator* authorizator)
{
    std::lock_guard publishing(this->publishMutex);
    this->authorizator.store(authorizator);
    for (RscServiceProviderAdapter* adapter : this->providerAdapters)
    {
        adapter->SetAuthorizator(authorizator);
    }
}

void RscServiceManager::CloseAllClients(bool sendDisconnect)
{
    this->CloseConnections(sendDisconnect, true);
}

void RscServiceManager::CloseConnections(bool sendDisconnect, bool closeRemotingClients)
{
    // Taken out of the tables first and closed outside their lock: closing
    // waits for a call in flight on the connection.
    std::map<String, std::shared_ptr<RscClient>, std::less<>> rscClients;
    std::map<String, std::shared_ptr<CommonRemoting::RemotingClient>, std::less<>> remotingClients;
    {
        std::lock_guard lock(this->connectionsMutex);
        rscClients.swap(this->rscConnections);
        remotingClients.swap(this->remotingConnections);
    }
    const auto closeEach = [this](auto& clients, auto close) {
        for (auto& [name, client] : clients)
        {
            try
            {
                close(*client);
            }
            catch (...)
            {
                LogFormat(log, LogLevel::Warning, "Closing the connection to '{0}' failed: {1}", name,
                    DescribeCurrentException());
            }
        }
    };
    // For good: a proxy call in flight keeps its client until it ends, and
    // later calls of proxies made on them fail rather than connect again.
    closeEach(rscClients, [sendDisconnect](RscClient& client) { client.CloseForGood(sendDisconnect); });
    if (closeRemotingClients)
    {
        closeEach(remotingClients,
            [sendDisconnect](CommonRemoting::RemotingClient& client) { client.Close(sendDisconnect); });
    }
    // The RSC clients first: each shares the transport client of its entry.
    rscClients.clear();
    remotingClients.clear();
}

void RscServiceManager::Dispose()
{
    std::shared_ptr<CommonRemoting::IpcRemotingBrokerProxy> proxy;
    {
        std::unique_lock lock(this->tablesLock);
        proxy = std::move(this->brokerProxy);
    }
    if (proxy != nullptr)
    {
        try
        {
            proxy->Disconnect();
        }
        catch (...)
        {
            LogFormat(log, LogLevel::Warning, "Disconnecting from the IPC broker failed: {0}",
                DescribeCurrentException());
        }
    }
    // The plain connections are closed by their destruction.
    this->CloseConnections(false, false);
}

} // namespace Kiv::System::Rsc::Internal
