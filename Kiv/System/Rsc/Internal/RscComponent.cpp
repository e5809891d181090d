#include "Kiv/System/Rsc/Internal/RscComponent.hpp"

#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/RemotingClient.hpp"
#include "CommonRemoting/RemotingEnvironment.hpp"
#include "CommonRemoting/RemotingPlatformFactory.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Xml/XmlConfigDocument.hpp"

#include <exception>

namespace Kiv::System::Rsc::Internal
{

using Kiv::System::Commons::InvalidOperationException;
using Kiv::System::Commons::Diagnostics::Logging::LogLevel;

RscComponent::RscComponent(const String& processName, std::int32_t localTcpPort, bool mainProcess)
    : processName(processName), localTcpPort(localTcpPort),
      remotingServer(this->processName.CStr(), localTcpPort, mainProcess)
{
}

RscComponent::~RscComponent()
{
    try
    {
        this->Dispose();
    }
    catch (const std::exception& e)
    {
        LogFormat(log, LogLevel::Error, "Disposing the remoting server failed: {0}", e.what());
    }
    catch (...)
    {
        LogFormat(log, LogLevel::Error, "Disposing the remoting server failed");
    }
}

void RscComponent::LoadSettings(const String& path)
{
    if (path.empty())
    {
        return;
    }
    Kiv::System::Commons::Xml::XmlConfigDocument document(Config::RscConfiguration::documentXmlName, this->configuration);
    if (!document.TryLoad(path))
    {
        LogFormat(log, LogLevel::Warning, "Could not load Rsc settings file '{0}'. Using default settings for Rsc.", path);
    }
}

void RscComponent::Setup()
{
    const Config::RscSettings& settings = this->configuration.GetRscSettings();
    CommonRemoting::RemotingEnvironment::IdleTime.store(settings.GetRemotingSettings().idleTime);
    CommonRemoting::RemotingEnvironment::WaitTime.store(settings.GetRemotingSettings().waitTime);
    // A platform layer that the process prepared before stays the process's.
    if (!CommonRemoting::RemotingPlatformFactory::IsSetUp())
    {
        CommonRemoting::RemotingPlatformFactory::Setup();
        this->platformSetUp = true;
    }

    this->remotingServer.SetInvariantAddresses(settings.GetBrokerIpcAddress(), settings.GetBrokerTcpPort());
    if (!this->remotingServer.Setup(settings.GetServerSettings(), settings.GetIpcSettings()))
    {
        throw InvalidOperationException("Could not setup remoting server");
    }
    if (!this->remotingServer.Start())
    {
        throw InvalidOperationException("Could not start remoting server");
    }
    // The channel is the process's and outlives this component: a later RSC
    // manager of the same process (tests make several) uses the one there is.
    if (CommonRemoting::RemotingClient::pClientChannel.load() == nullptr)
    {
        CommonRemoting::RemotingClient::CreateClientChannel(settings.GetServerSettings());
    }
    CommonRemoting::Channel* channel = CommonRemoting::RemotingClient::pClientChannel.load();
    if (channel == nullptr)
    {
        throw CommonRemoting::CommonRemotingException(0, "Client channel was not set or created yet");
    }
    this->clientChannel = channel;
}

void RscComponent::AssignClientChannel(CommonRemoting::Channel* channel)
{
    CommonRemoting::RemotingClient::pClientChannel.store(channel);
}

void RscComponent::Dispose()
{
    this->remotingServer.Stop();
    this->remotingServer.Close();
    if (this->platformSetUp)
    {
        CommonRemoting::RemotingPlatformFactory::Dispose();
        this->platformSetUp = false;
    }
}

} // namespace Kiv::System::Rsc::Internal
