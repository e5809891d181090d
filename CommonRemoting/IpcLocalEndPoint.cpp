#include "CommonRemoting/IpcLocalEndPoint.hpp"

#include "CommonRemoting/GetServiceExtCommand.hpp"
#include "CommonRemoting/GetServiceHandlesCommand.hpp"
#include "CommonRemoting/GetServiceProviderCommand.hpp"
#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/IpcForwardingConnection.hpp"
#include "CommonRemoting/IpcRemotingBrokerProxy.hpp"
#include "CommonRemoting/RemotingCommand.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingServerContext.hpp"

#include <utility>
#include <vector>

namespace CommonRemoting
{

using Internal::RemotingLog;

namespace
{
// Asks the broker for a provider of any application: the gateway serves the
// providers of every process, not of one host name.
const char* const AnyApplication = "";

template <class Command>
Command* CurrentCommand(RemotingServerContext& context, RemotingCommand number)
{
    auto* command = dynamic_cast<Command*>(context.GetCommand());
    if (command == nullptr || context.header.command != static_cast<std::uint16_t>(number))
    {
        context.AbortConnection(RemotingErrorCode::InvalidArgument);
    }
    return command;
}
} // namespace

IpcLocalEndPoint::IpcLocalEndPoint(IpcRemotingBrokerProxy& brokerProxy) : brokerProxy(brokerProxy)
{
}

IpcLocalEndPoint::~IpcLocalEndPoint()
{
    Close();
    std::lock_guard<std::mutex> guard(this->mapsMutex);
    this->serviceConnections.clear();
}

void IpcLocalEndPoint::Close()
{
    std::unordered_map<std::string, std::shared_ptr<IpcForwardingConnection>> closing;
    {
        std::lock_guard<std::mutex> guard(this->mapsMutex);
        closing.swap(this->connections);
    }
    // Disconnecting talks to the hosting processes: not under the map lock.
    for (auto& entry : closing)
    {
        if (entry.second->IsConnected())
        {
            entry.second->Disconnect();
        }
    }
}

std::shared_ptr<IpcForwardingConnection> IpcLocalEndPoint::GetConnection(const std::string& applicationName)
{
    std::lock_guard<std::mutex> guard(this->mapsMutex);
    auto found = this->connections.find(applicationName);
    return found != this->connections.end() ? found->second : nullptr;
}

std::shared_ptr<IpcForwardingConnection> IpcLocalEndPoint::CreateConnection(const std::string& applicationName)
{
    auto connection = std::make_shared<IpcForwardingConnection>(applicationName.c_str());
    std::lock_guard<std::mutex> guard(this->mapsMutex);
    this->connections[applicationName] = connection;
    return connection;
}

std::shared_ptr<IpcForwardingConnection> IpcLocalEndPoint::GetOrCreateConnection(const std::string& applicationName)
{
    if (auto connection = GetConnection(applicationName))
    {
        return connection;
    }
    return CreateConnection(applicationName);
}

void IpcLocalEndPoint::RemoveConnection(const std::string& applicationName)
{
    std::lock_guard<std::mutex> guard(this->mapsMutex);
    this->connections.erase(applicationName);
}

bool IpcLocalEndPoint::ProcessInvokeServiceCommand(RemotingServerSession&, RemotingServerContext& context)
{
    std::shared_ptr<IpcForwardingConnection> connection;
    {
        std::lock_guard<std::mutex> guard(this->mapsMutex);
        auto found = this->serviceConnections.find(
            ServiceId{context.header.serviceProviderHandle, context.header.serviceHandle});
        if (found != this->serviceConnections.end())
        {
            connection = found->second.connection;
        }
    }
    if (connection == nullptr)
    {
        context.AbortInvocation(RemotingErrorCode::ServiceConnectionMissing, "Could not retrieve service connection");
    }
    return connection->ProcessService(context);
}

bool IpcLocalEndPoint::ProcessGetServiceProviderCommand(RemotingServerContext& context, RemotingServiceBroker*)
{
    auto* command = CurrentCommand<GetServiceProviderCommand>(context, RemotingCommand::GetServiceProvider);
    std::uint16_t handle = 0;
    if (!this->brokerProxy.GetServiceProviderHandle(command->serviceProviderName, AnyApplication, handle))
    {
        RemotingLog::Write(
            RemotingLog::LogLevel::Debug, "Unknown serviceProvider '%s' requested", command->serviceProviderName);
        handle = 0;
    }
    command->serviceProviderHandle = handle;
    return true;
}

bool IpcLocalEndPoint::ProcessGetServiceHandlesCommand(RemotingServerContext& context, RemotingServiceBroker*)
{
    auto* command = CurrentCommand<GetServiceHandlesCommand>(context, RemotingCommand::GetServiceHandles);
    command->serviceProviderHandle = 0;
    command->serviceHandle = 0;
    const std::string providerName = command->serviceProviderName;
    const std::string serviceName = command->serviceName;

    IpcServiceInfo info;
    if (!this->brokerProxy.GetServiceInfo(ServiceKey5{providerName, serviceName}, info))
    {
        RemotingLog::Write(RemotingLog::LogLevel::Debug, "Could not get info of service '%s'", serviceName.c_str());
        return true;
    }
    auto connection = ConnectTo(info.applicationName, serviceName.c_str());
    if (connection == nullptr)
    {
        return true;
    }
    std::uint16_t providerHandle = 0;
    std::uint16_t serviceHandle = 0;
    if (ResolveThrough(*connection, context, providerName, serviceName, providerHandle, serviceHandle))
    {
        command->serviceProviderHandle = providerHandle;
        command->serviceHandle = serviceHandle;
        AddService(ServiceId{providerHandle, serviceHandle}, connection, providerName, serviceName);
    }
    return true;
}

bool IpcLocalEndPoint::ProcessGetServiceExtCommand(RemotingServerContext& context, RemotingServiceBroker*)
{
    auto* command = CurrentCommand<GetServiceExtCommand>(context, RemotingCommand::GetServiceExt);
    command->serviceHandle = 0;
    const std::string serviceName = command->serviceName;

    IpcServiceInfoExt info;
    if (!this->brokerProxy.GetServiceInfoExt(ServiceKey{command->serviceProviderHandle, serviceName}, info))
    {
        RemotingLog::Write(RemotingLog::LogLevel::Debug, "Unknown service requested: '%s'", serviceName.c_str());
        return true;
    }
    auto connection = ConnectTo(info.applicationName, serviceName.c_str());
    if (connection == nullptr)
    {
        return true;
    }
    std::uint16_t providerHandle = 0;
    std::uint16_t serviceHandle = 0;
    if (ResolveThrough(
            *connection, context, info.serviceProviderName, serviceName, providerHandle, serviceHandle))
    {
        // The client learns the hosting process's provider handle here.
        command->serviceProviderHandle = providerHandle;
        command->serviceHandle = serviceHandle;
        AddService(ServiceId{providerHandle, serviceHandle}, connection, info.serviceProviderName, serviceName);
    }
    return true;
}

std::shared_ptr<IpcForwardingConnection> IpcLocalEndPoint::ConnectTo(
    const std::string& applicationName, const char* serviceName)
{
    auto connection = GetOrCreateConnection(applicationName);
    if (!connection->IsConnected() && !connection->Connect())
    {
        RemoveConnection(applicationName);
        RemotingLog::Write(RemotingLog::LogLevel::Debug,
            "Service '%s' requested but hosting process '%s' is not alive", serviceName, applicationName.c_str());
        return nullptr;
    }
    return connection;
}

bool IpcLocalEndPoint::ResolveThrough(IpcForwardingConnection& connection, RemotingServerContext& context,
    const std::string& serviceProviderName, const std::string& serviceName, std::uint16_t& serviceProviderHandle,
    std::uint16_t& serviceHandle)
{
    GetServiceHandlesCommand resolve;
    RemotingCommandBase::SetName(resolve.serviceProviderName, serviceProviderName);
    RemotingCommandBase::SetName(resolve.serviceName, serviceName);
    if (!connection.ProcessCommand(resolve, context))
    {
        RemotingLog::Write(RemotingLog::LogLevel::Debug, "Could not get handle of service '%s'", serviceName.c_str());
        return false;
    }
    if (resolve.serviceHandle == 0)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error, "Could not get service handle via Ipc of '%s' fromm application '%s'",
            serviceName.c_str(), connection.GetAddress().c_str());
        return false;
    }
    serviceProviderHandle = resolve.serviceProviderHandle;
    serviceHandle = resolve.serviceHandle;
    return true;
}

void IpcLocalEndPoint::AddService(const ServiceId& id, const std::shared_ptr<IpcForwardingConnection>& connection,
    const std::string& serviceProviderName, const std::string& serviceName)
{
    std::lock_guard<std::mutex> guard(this->mapsMutex);
    // An id that is present already keeps its connection.
    this->serviceConnections.try_emplace(id, ServiceConnection{connection, serviceProviderName, serviceName});
}

bool IpcLocalEndPoint::TryGetServiceNames(const ServiceId& id, std::string& serviceProviderName, std::string& serviceName)
{
    std::lock_guard<std::mutex> guard(this->mapsMutex);
    auto found = this->serviceConnections.find(id);
    if (found == this->serviceConnections.end())
    {
        return false;
    }
    serviceProviderName = found->second.serviceProviderName;
    serviceName = found->second.serviceName;
    return true;
}

std::size_t IpcLocalEndPoint::GetConnectionCount()
{
    std::lock_guard<std::mutex> guard(this->mapsMutex);
    return this->connections.size();
}

std::size_t IpcLocalEndPoint::GetServiceCount()
{
    std::lock_guard<std::mutex> guard(this->mapsMutex);
    return this->serviceConnections.size();
}

} // namespace CommonRemoting
