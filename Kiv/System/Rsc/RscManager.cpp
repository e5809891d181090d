#include "Kiv/System/Rsc/RscManager.hpp"

#include "CommonRemoting/IpcRemotingServer.hpp"
#include "Kiv/AppDomain.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Rsc/Internal/RscComponent.hpp"
#include "Kiv/System/Rsc/Internal/RscServiceManager.hpp"

#include <exception>
#include <typeinfo>

namespace Kiv::System::Rsc
{

using Kiv::System::Commons::InvalidOperationException;
using Kiv::System::Commons::Diagnostics::Logging::LogLevel;

RscManager& RscManager::CreateInstance(
    const String& processName, std::int32_t localTcpPort, const String& settingsPath, bool mainProcess)
{
    return Kiv::AppDomainSingleton<RscManager>::CreateInstance(processName, localTcpPort, settingsPath, mainProcess);
}

RscManager::RscManager(
    const String& processName, std::int32_t localTcpPort, const String& settingsPath, bool mainProcess)
    : component(std::make_shared<Internal::RscComponent>(processName, localTcpPort, mainProcess))
{
    this->component->LoadSettings(settingsPath);
    this->component->Setup();
    // The server is set up first: in the main process the broker object must
    // exist when the service manager builds its broker proxy.
    Kiv::AppDomainSingleton<Internal::RscServiceManager>::CreateInstance(
        processName, localTcpPort, &this->component->GetRemotingServer());
}

RscManager::~RscManager()
{
    try
    {
        // Served calls reach the factories and the authorizator of the service
        // manager: the server stops, waiting for the calls in flight, before
        // the service manager goes.
        this->component->GetRemotingServer().Stop();
        Kiv::AppDomainSingleton<Internal::RscServiceManager>::DisposeInstance();
    }
    catch (const std::exception& e)
    {
        LogFormat(log, LogLevel::Error, "Disposing the service manager failed: {0}", e.what());
    }
    catch (...)
    {
        LogFormat(log, LogLevel::Error, "Disposing the service manager failed");
    }
    this->component.reset();
}

void RscManager::AssignAppDomain(Kiv::AppDomain& domain)
{
    auto* manager = static_cast<RscManager*>(domain.FindSingleton(typeid(RscManager)));
    if (manager == nullptr)
    {
        return;
    }
    Internal::RscComponent::AssignClientChannel(manager->GetClientChannel());
}

CommonRemoting::IpcRemotingServer* RscManager::GetRemotingServer() const noexcept
{
    return &this->component->GetRemotingServer();
}

CommonRemoting::ServerSettings* RscManager::GetServerSettings() const noexcept
{
    return &this->component->GetConfiguration().GetRscSettings().GetServerSettings();
}

CommonRemoting::Channel* RscManager::GetClientChannel() const
{
    CommonRemoting::Channel* channel = this->component->GetClientChannel();
    if (channel == nullptr)
    {
        throw InvalidOperationException("Client channel was not created yet.");
    }
    return channel;
}

} // namespace Kiv::System::Rsc
