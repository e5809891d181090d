#include "CommonRemoting/IpcRemotingBrokerProxy.hpp"

#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/IpcGetServiceInfo5Command.hpp"
#include "CommonRemoting/IpcGetServiceInfoCommand.hpp"
#include "CommonRemoting/IpcGetServiceInfoExtCommand.hpp"
#include "CommonRemoting/IpcGetServiceProviderInfoCommand.hpp"
#include "CommonRemoting/IpcRegisterApplicationCommand.hpp"
#include "CommonRemoting/IpcRegisterServiceCommand.hpp"
#include "CommonRemoting/IpcRegisterServiceProviderCommand.hpp"
#include "CommonRemoting/Url.hpp"

#include <cstring>
#include <mutex>

namespace CommonRemoting
{

using Internal::RemotingLog;

namespace
{
const char* const NotConnected = "RemotingBrokerProxy is not connected yet";

// Fits the commands' 128-byte fields; required names must not be empty.
bool Fits(const std::string& name, bool required)
{
    return name.size() <= RemotingClient::MaxNameLength && !(required && name.empty());
}
// A service look-up: straight at the broker of this process when it hosts it,
// else by command (remote answers whether the command went through and sets
// the result). A look-up that failed (local) or could not be made (remote) is
// logged at Debug.
template <class Local, class Remote>
bool LookUpService(IpcRemotingBroker* localBroker, const std::string& serviceName, Local&& local, Remote&& remote)
{
    bool result = false;
    const bool failed = localBroker != nullptr ? !(result = local(*localBroker)) : !remote(result);
    if (failed)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Debug, "[IpcRemotingBrokerProxy]: Could not get service info: %s",
            serviceName.c_str());
    }
    return result;
}

} // namespace

IpcRemotingBrokerProxy::IpcRemotingBrokerProxy(std::string brokerAddress) : brokerAddress(std::move(brokerAddress)) {}

IpcRemotingBrokerProxy::~IpcRemotingBrokerProxy() = default;

bool IpcRemotingBrokerProxy::IsConnected() const
{
    return this->localBroker != nullptr || RemotingClient::IsConnected();
}

void IpcRemotingBrokerProxy::Connect()
{
    if (this->localBroker != nullptr)
    {
        return;
    }
    if (!TryConnect(Url(this->brokerAddress)))
    {
        throw CommonRemotingException(
            0, "Could not connect to IPC Remoting Broker using invariant IPC address:" + this->brokerAddress);
    }
}

void IpcRemotingBrokerProxy::Disconnect()
{
    if (RemotingClient::IsConnected())
    {
        Close(true);
    }
}

void IpcRemotingBrokerProxy::RequireConnected(const char* message) const
{
    if (!IsConnected())
    {
        throw CommonRemotingException(0, message);
    }
}

bool IpcRemotingBrokerProxy::Send(RemotingCommandBase& command)
{
    std::int32_t code = 0;
    return RunCommand(command, code);
}

bool IpcRemotingBrokerProxy::RegisterApplication(const std::string& applicationName, std::int32_t port)
{
    RequireConnected(NotConnected);
    bool result = false;
    if (Fits(applicationName, true))
    {
        if (this->localBroker != nullptr)
        {
            result = this->localBroker->RegisterApplication(applicationName, port);
        }
        else
        {
            IpcRegisterApplicationCommand command;
            RemotingCommandBase::SetName(command.applicationName, applicationName);
            command.port = port;
            result = Send(command) && command.registered;
        }
    }
    if (!result)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error, "[IpcRemotingBrokerProxy]: could not register application: %s",
            applicationName.c_str());
    }
    return result;
}

bool IpcRemotingBrokerProxy::RegisterServiceProvider(const std::string& serviceProviderName,
    const std::string& applicationName, std::uint16_t& serviceProviderHandle)
{
    RequireConnected("[IpcRemotingBrokerProxy] is not connected yet");
    if (!Fits(serviceProviderName, true) || !Fits(applicationName, true))
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error,
            "[IpcRemotingBrokerProxy]: could not register serviceProvider: %s", serviceProviderName.c_str());
        return false;
    }
    if (this->localBroker != nullptr)
    {
        std::uint16_t handle = 0;
        this->localBroker->RegisterServiceProvider(serviceProviderName, applicationName, handle);
        serviceProviderHandle = handle;
        return handle != 0;
    }
    IpcRegisterServiceProviderCommand command;
    RemotingCommandBase::SetName(command.serviceProviderName, serviceProviderName);
    RemotingCommandBase::SetName(command.applicationName, applicationName);
    if (!Send(command))
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error,
            "[IpcRemotingBrokerProxy]: could not register serviceProvider: %s", serviceProviderName.c_str());
        return false;
    }
    serviceProviderHandle = command.serviceProviderHandle;
    return serviceProviderHandle != 0;
}

bool IpcRemotingBrokerProxy::RegisterService(const ServiceKey5& key, const std::string& applicationName)
{
    RequireConnected(NotConnected);
    bool result = false;
    if (Fits(key.serviceProviderName, false) && Fits(key.serviceName, false) && Fits(applicationName, false))
    {
        if (this->localBroker != nullptr)
        {
            result = this->localBroker->RegisterService(key, applicationName);
        }
        else
        {
            IpcRegisterServiceCommand command;
            RemotingCommandBase::SetName(command.serviceProviderName, key.serviceProviderName);
            RemotingCommandBase::SetName(command.serviceName, key.serviceName);
            RemotingCommandBase::SetName(command.applicationName, applicationName);
            result = Send(command) && command.registered;
        }
    }
    if (!result)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error, "[IpcRemotingBrokerProxy]: could not register service: %s",
            key.serviceName.c_str());
    }
    return result;
}

bool IpcRemotingBrokerProxy::GetServiceProviderHandle(const std::string& serviceProviderName,
    const std::string& applicationName, std::uint16_t& serviceProviderHandle)
{
    RequireConnected(NotConnected);
    if (this->localBroker != nullptr)
    {
        return this->localBroker->GetServiceProviderHandle(serviceProviderName, applicationName, serviceProviderHandle);
    }
    bool processed = false;
    IpcGetServiceProviderInfoCommand command;
    if (Fits(serviceProviderName, true) && Fits(applicationName, false))
    {
        RemotingCommandBase::SetName(command.serviceProviderName, serviceProviderName);
        RemotingCommandBase::SetName(command.applicationName, applicationName);
        processed = Send(command);
    }
    if (!processed)
    {
        // The runtime asks for this provider in every process, present or not.
        if (serviceProviderName != "Tarv")
        {
            RemotingLog::Write(RemotingLog::LogLevel::Error,
                "[IpcRemotingBrokerProxy]: could not get service provider info: %s", serviceProviderName.c_str());
        }
        return false;
    }
    serviceProviderHandle = command.serviceProviderHandle;
    return serviceProviderHandle != 0;
}

bool IpcRemotingBrokerProxy::GetServiceInfo(const ServiceKey5& key, IpcServiceInfo& info)
{
    RequireConnected(NotConnected);
    return LookUpService(
        this->localBroker, key.serviceName, [&](IpcRemotingBroker& broker) { return broker.GetServiceInfo(key, info); },
        [&](bool& result) {
            if (!Fits(key.serviceProviderName, false) || !Fits(key.serviceName, false))
            {
                return false;
            }
            IpcGetServiceInfo5Command command;
            RemotingCommandBase::SetName(command.serviceProviderName, key.serviceProviderName);
            RemotingCommandBase::SetName(command.serviceName, key.serviceName);
            if (!Send(command))
            {
                return false;
            }
            info.applicationName = command.applicationName;
            info.port = command.port;
            result = !info.applicationName.empty();
            return true;
        });
}

bool IpcRemotingBrokerProxy::GetServiceInfo(const ServiceKey& key, IpcServiceInfo& info)
{
    RequireConnected(NotConnected);
    return LookUpService(
        this->localBroker, key.serviceName, [&](IpcRemotingBroker& broker) { return broker.GetServiceInfo(key, info); },
        [&](bool& result) {
            if (!Fits(key.serviceName, true))
            {
                return false;
            }
            IpcGetServiceInfoCommand command;
            command.serviceProviderHandle = key.serviceProviderHandle;
            RemotingCommandBase::SetName(command.serviceName, key.serviceName);
            if (!Send(command))
            {
                return false;
            }
            info.applicationName = command.applicationName;
            info.port = command.port;
            result = !info.applicationName.empty();
            return true;
        });
}

bool IpcRemotingBrokerProxy::GetServiceInfoExt(const ServiceKey& key, IpcServiceInfoExt& info)
{
    RequireConnected(NotConnected);
    return LookUpService(
        this->localBroker, key.serviceName,
        [&](IpcRemotingBroker& broker) { return broker.GetServiceInfoExt(key, info); },
        [&](bool& result) {
            if (!Fits(key.serviceName, true))
            {
                return false;
            }
            IpcGetServiceInfoExtCommand command;
            command.serviceProviderHandle = key.serviceProviderHandle;
            RemotingCommandBase::SetName(command.serviceName, key.serviceName);
            if (!Send(command))
            {
                return false;
            }
            info.serviceProviderName = command.serviceProviderName;
            info.applicationName = command.applicationName;
            info.port = command.port;
            result = !info.applicationName.empty();
            return true;
        });
}

} // namespace CommonRemoting
