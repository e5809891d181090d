#include "CommonRemoting/IpcRemotingBroker.hpp"

#include "CommonRemoting/Channel.hpp"
#include "CommonRemoting/ChannelInfo.hpp"
#include "CommonRemoting/Internal/IpcBrokerSessionSink.hpp"
#include "CommonRemoting/Internal/LoopbackTcpListener.hpp"
#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/IpcGetServiceInfo5Command.hpp"
#include "CommonRemoting/IpcGetServiceInfoCommand.hpp"
#include "CommonRemoting/IpcGetServiceInfoExtCommand.hpp"
#include "CommonRemoting/IpcGetServiceProviderInfoCommand.hpp"
#include "CommonRemoting/IpcListener.hpp"
#include "CommonRemoting/IpcRegisterApplicationCommand.hpp"
#include "CommonRemoting/IpcRegisterServiceCommand.hpp"
#include "CommonRemoting/IpcRegisterServiceProviderCommand.hpp"
#include "CommonRemoting/IpcSettings.hpp"
#include "CommonRemoting/RemotingPlatformFactory.hpp"
#include "CommonRemoting/RemotingServerContext.hpp"
#include "CommonRemoting/RemotingServerSession.hpp"
#include "CommonRemoting/RemotingServiceBrokerSink.hpp"
#include "CommonRemoting/TcpSettings.hpp"

#include <mutex>
#include <string>

namespace CommonRemoting
{

using Internal::RemotingLog;

namespace
{
constexpr std::int32_t InvariantBacklog = 5;

std::size_t CombineHashes(const std::string& first, const std::string& second) noexcept
{
    const std::size_t a = std::hash<std::string>{}(first);
    const std::size_t b = std::hash<std::string>{}(second);
    return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
}

std::uint32_t OwnerOf(RemotingServerContext& context)
{
    return context.serverSession != nullptr ? context.serverSession->GetConnectionId() : IpcRemotingBroker::LocalOwner;
}

IpcRemotingBroker& BrokerOf(void* broker)
{
    return *static_cast<IpcRemotingBroker*>(broker);
}
} // namespace

std::size_t ServiceProviderKey::Hash::operator()(const ServiceProviderKey& key) const noexcept
{
    return CombineHashes(key.applicationName, key.serviceProviderName);
}

std::size_t ServiceKey5::Hash::operator()(const ServiceKey5& key) const noexcept
{
    return CombineHashes(key.serviceProviderName, key.serviceName);
}

IpcRemotingBroker::IpcRemotingBroker(const ServerSettings& settings, RemotingServer* server, std::string ipcAddress,
    std::int32_t tcpPort)
    : settings(settings), mutex(RemotingPlatformFactory::CreateMutex()), server(server),
      ipcAddress(std::move(ipcAddress)), tcpPort(tcpPort)
{
}

IpcRemotingBroker::~IpcRemotingBroker() = default;

std::shared_ptr<IRemoteListener> IpcRemotingBroker::CreateInvariantIpcListener()
{
    const IpcSettings ipcSettings(this->ipcAddress.c_str(), InvariantBacklog, 0);
    const ChannelInfo channelInfo(ChannelKind::Ipc, "ipc://" + this->ipcAddress, false, false, 0);
    return std::make_shared<IpcListener>(ipcSettings, this->settings, channelInfo, this->server);
}

std::shared_ptr<IRemoteListener> IpcRemotingBroker::CreateInvariantTcpListener()
{
    const TcpSettings tcpSettings(this->tcpPort, IpAddress::Parse("127.0.0.1"), InvariantBacklog, true, false, 0);
    const ChannelInfo channelInfo(
        ChannelKind::Tcp, "tcp://localhost:" + std::to_string(this->tcpPort), false, false, 0);
    return std::make_shared<Internal::LoopbackTcpListener>(tcpSettings, this->settings, channelInfo, this->server);
}

bool IpcRemotingBroker::RegisterCommandHandler(RemotingServiceBrokerSink& sink)
{
    const struct
    {
        RemotingCommand command;
        RemotingServiceBrokerSink::CommandHandler handler;
    } handlers[] = {
        {RemotingCommand::IpcRegisterApplication, &HandleRegisterApplication},
        {RemotingCommand::IpcRegisterServiceProvider, &HandleRegisterServiceProvider},
        {RemotingCommand::IpcRegisterService, &HandleRegisterService},
        {RemotingCommand::IpcGetServiceProviderInfo, &HandleGetServiceProviderInfo},
        {RemotingCommand::IpcGetServiceInfo, &HandleGetServiceInfo},
        {RemotingCommand::IpcGetServiceInfoExt, &HandleGetServiceInfoExt},
        {RemotingCommand::IpcGetServiceInfo5, &HandleGetServiceInfo5},
    };
    bool added = true;
    for (const auto& entry : handlers)
    {
        added = sink.AddCommandHandler(entry.command, this, entry.handler) && added;
    }
    // At the end of the chain, where every session's close arrives.
    sink.GetChannel().InsertSinkAfter(new Internal::IpcBrokerSessionSink(sink.GetChannel(), *this), nullptr);
    RemotingLog::Write(RemotingLog::LogLevel::Info, "[IpcRemotingBroker]: Starting IPC Remoting Broker");
    return added;
}

bool IpcRemotingBroker::RegisterApplication(const std::string& applicationName, std::int32_t port,
    std::uint32_t owner)
{
    if (port == -1)
    {
        port = MainProcessLoalTcpPort;
    }
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    auto found = this->applications.find(applicationName);
    if (found == this->applications.end())
    {
        this->applications.emplace(applicationName, ApplicationEntry{port, owner});
        RemotingLog::Write(RemotingLog::LogLevel::Debug, "[IpcRemotingBroker]: Application '%s:%d' registered",
            applicationName.c_str(), port);
        return true;
    }
    if (found->second.port == port)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Debug,
            "[IpcRemotingBroker]: Application '%s:%d' registered multiple times", applicationName.c_str(), port);
        return true;
    }
    RemotingLog::Write(RemotingLog::LogLevel::Debug,
        "[IpcRemotingBroker]: Application '%s' was yet registered with port %d but not %d", applicationName.c_str(),
        found->second.port, port);
    return false;
}

bool IpcRemotingBroker::RegisterServiceProvider(const std::string& serviceProviderName,
    const std::string& applicationName, std::uint16_t& serviceProviderHandle, std::uint32_t owner)
{
    if (serviceProviderName.find(':') != std::string::npos)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error,
            "[IpcRemotingBroker]: Invalid service provider name, must not contain ':'");
        serviceProviderHandle = 0;
        return false;
    }
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    const ServiceProviderKey key{applicationName, serviceProviderName};
    auto found = this->serviceProviders.find(key);
    if (found != this->serviceProviders.end())
    {
        serviceProviderHandle = found->second.handle;
        return false;
    }
    const std::uint16_t handle = GetNextServiceProviderHandle();
    if (handle == 0)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error,
            "[IpcRemotingBroker]: Could not register serviceProvider '%s': no free handle left",
            serviceProviderName.c_str());
        serviceProviderHandle = 0;
        return false;
    }
    this->serviceProviders.emplace(key, ProviderEntry{handle, owner});
    RemotingLog::Write(
        RemotingLog::LogLevel::Debug, "[IpcRemotingBroker]: ServiceProvider '%s' registered", serviceProviderName.c_str());
    this->handlesInUse.insert(handle);
    serviceProviderHandle = handle;
    return true;
}

std::uint16_t IpcRemotingBroker::GetNextServiceProviderHandle()
{
    // 0 answers "unknown" and 1 is every process's default provider: neither
    // is handed out, also after the counter wrapped.
    for (std::uint32_t tries = 0; tries < 65536; ++tries)
    {
        ++this->nextHandle;
        if (this->nextHandle >= 2 && this->handlesInUse.count(this->nextHandle) == 0)
        {
            return this->nextHandle;
        }
    }
    return 0;
}

bool IpcRemotingBroker::GetServiceProviderHandle(const std::string& serviceProviderName,
    const std::string& applicationName, std::uint16_t& serviceProviderHandle)
{
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    if (applicationName.empty())
    {
        // Any application: the lowest handle of a provider of that name, so
        // the answer does not depend on the map's order.
        std::uint16_t lowest = 0;
        for (const auto& [key, entry] : this->serviceProviders)
        {
            if (key.serviceProviderName == serviceProviderName && (lowest == 0 || entry.handle < lowest))
            {
                lowest = entry.handle;
            }
        }
        serviceProviderHandle = lowest;
        return lowest != 0;
    }
    auto found = this->serviceProviders.find(ServiceProviderKey{applicationName, serviceProviderName});
    if (found == this->serviceProviders.end())
    {
        serviceProviderHandle = 0;
        return false;
    }
    serviceProviderHandle = found->second.handle;
    return true;
}

bool IpcRemotingBroker::RegisterService(const ServiceKey5& key, const std::string& applicationName,
    std::uint32_t owner)
{
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    if (this->services.count(key) != 0)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error,
            "[IpcRemotingBroker]: Could not register service '%s': service was registered yet for service provider "
            "'%s' and application '%s'",
            key.serviceName.c_str(), key.serviceProviderName.c_str(), applicationName.c_str());
        return false;
    }
    this->services.emplace(key, ServiceEntry{applicationName, owner, this->nextSequence++});
    RemotingLog::Write(RemotingLog::LogLevel::Debug, "[IpcRemotingBroker]: Service '%s' registered for application '%s'",
        key.serviceName.c_str(), applicationName.c_str());
    return true;
}

bool IpcRemotingBroker::GetServiceInfo(const ServiceKey5& key, IpcServiceInfo& info)
{
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    auto found = this->services.find(key);
    if (found == this->services.end())
    {
        return false;
    }
    info.applicationName = found->second.applicationName;
    auto application = this->applications.find(found->second.applicationName);
    info.port = application != this->applications.end() ? application->second.port : 0;
    return true;
}

bool IpcRemotingBroker::FindServiceByName(const ServiceKey& key, IpcServiceInfoExt& info)
{
    const std::pair<const ServiceKey5, ServiceEntry>* best = nullptr;
    bool bestHasHandle = false;
    std::int32_t bestPort = 0;
    for (const auto& registration : this->services)
    {
        if (registration.first.serviceName != key.serviceName)
        {
            continue;
        }
        auto provider = this->serviceProviders.find(
            ServiceProviderKey{registration.second.applicationName, registration.first.serviceProviderName});
        auto application = this->applications.find(registration.second.applicationName);
        if (provider == this->serviceProviders.end() || application == this->applications.end())
        {
            continue;
        }
        const bool hasHandle = provider->second.handle == key.serviceProviderHandle;
        if (best == nullptr || (hasHandle && !bestHasHandle) ||
            (hasHandle == bestHasHandle && registration.second.sequence < best->second.sequence))
        {
            best = &registration;
            bestHasHandle = hasHandle;
            bestPort = application->second.port;
        }
    }
    if (best == nullptr)
    {
        return false;
    }
    info.serviceProviderName = best->first.serviceProviderName;
    info.applicationName = best->second.applicationName;
    info.port = bestPort;
    return true;
}

bool IpcRemotingBroker::GetServiceInfo(const ServiceKey& key, IpcServiceInfo& info)
{
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    IpcServiceInfoExt found;
    if (!FindServiceByName(key, found))
    {
        return false;
    }
    info.applicationName = found.applicationName;
    info.port = found.port;
    return true;
}

bool IpcRemotingBroker::GetServiceInfoExt(const ServiceKey& key, IpcServiceInfoExt& info)
{
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    return FindServiceByName(key, info);
}

void IpcRemotingBroker::RemoveRegistrations(std::uint32_t owner)
{
    if (owner == LocalOwner)
    {
        return;
    }
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    std::size_t removed = std::erase_if(this->services, [owner](const auto& entry) { return entry.second.owner == owner; });
    removed += std::erase_if(this->serviceProviders, [&](const auto& entry) {
        if (entry.second.owner != owner)
        {
            return false;
        }
        this->handlesInUse.erase(entry.second.handle);
        return true;
    });
    removed += std::erase_if(this->applications, [owner](const auto& entry) { return entry.second.owner == owner; });
    if (removed != 0)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Debug,
            "[IpcRemotingBroker]: %u registrations of connection %08X removed", static_cast<unsigned>(removed), owner);
    }
}

bool IpcRemotingBroker::HandleRegisterApplication(void* broker, RemotingServerContext& context)
{
    IpcRegisterApplicationCommand command;
    if (!command.ProcessRequest(context))
    {
        return false;
    }
    command.registered = BrokerOf(broker).RegisterApplication(command.applicationName, command.port, OwnerOf(context));
    return command.ProcessResponse(context);
}

bool IpcRemotingBroker::HandleRegisterServiceProvider(void* broker, RemotingServerContext& context)
{
    IpcRegisterServiceProviderCommand command;
    if (!command.ProcessRequest(context))
    {
        return false;
    }
    std::uint16_t handle = 0;
    BrokerOf(broker).RegisterServiceProvider(
        command.serviceProviderName, command.applicationName, handle, OwnerOf(context));
    command.serviceProviderHandle = handle;
    return command.ProcessResponse(context);
}

bool IpcRemotingBroker::HandleRegisterService(void* broker, RemotingServerContext& context)
{
    IpcRegisterServiceCommand command;
    if (!command.ProcessRequest(context))
    {
        return false;
    }
    command.registered = BrokerOf(broker).RegisterService(
        ServiceKey5{command.serviceProviderName, command.serviceName}, command.applicationName, OwnerOf(context));
    return command.ProcessResponse(context);
}

bool IpcRemotingBroker::HandleGetServiceProviderInfo(void* broker, RemotingServerContext& context)
{
    IpcGetServiceProviderInfoCommand command;
    if (!command.ProcessRequest(context))
    {
        return false;
    }
    std::uint16_t handle = 0;
    BrokerOf(broker).GetServiceProviderHandle(command.serviceProviderName, command.applicationName, handle);
    command.serviceProviderHandle = handle;
    return command.ProcessResponse(context);
}

bool IpcRemotingBroker::HandleGetServiceInfo(void* broker, RemotingServerContext& context)
{
    IpcGetServiceInfoCommand command;
    if (!command.ProcessRequest(context))
    {
        return false;
    }
    IpcServiceInfo info;
    BrokerOf(broker).GetServiceInfo(ServiceKey{command.serviceProviderHandle, command.serviceName}, info);
    command.applicationName = info.applicationName;
    command.port = static_cast<std::uint16_t>(info.port);
    return command.ProcessResponse(context);
}

bool IpcRemotingBroker::HandleGetServiceInfoExt(void* broker, RemotingServerContext& context)
{
    IpcGetServiceInfoExtCommand command;
    if (!command.ProcessRequest(context))
    {
        return false;
    }
    IpcServiceInfoExt info;
    BrokerOf(broker).GetServiceInfoExt(ServiceKey{command.serviceProviderHandle, command.serviceName}, info);
    command.serviceProviderName = info.serviceProviderName;
    command.applicationName = info.applicationName;
    command.port = static_cast<std::uint16_t>(info.port);
    return command.ProcessResponse(context);
}

bool IpcRemotingBroker::HandleGetServiceInfo5(void* broker, RemotingServerContext& context)
{
    IpcGetServiceInfo5Command command;
    if (!command.ProcessRequest(context))
    {
        return false;
    }
    IpcServiceInfo info;
    BrokerOf(broker).GetServiceInfo(ServiceKey5{command.serviceProviderName, command.serviceName}, info);
    command.applicationName = info.applicationName;
    command.port = static_cast<std::uint16_t>(info.port);
    return command.ProcessResponse(context);
}

} // namespace CommonRemoting
