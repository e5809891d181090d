#include "CommonRemoting/IpcRemotingServer.hpp"

#include "CommonRemoting/ChannelInfo.hpp"
#include "CommonRemoting/Internal/LoopbackTcpListener.hpp"
#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/IpcListener.hpp"
#include "CommonRemoting/RemotingServiceBrokerSink.hpp"

namespace CommonRemoting
{

using Internal::RemotingLog;

namespace
{
constexpr std::int32_t LocalBacklog = 5;
}

IpcRemotingServer::IpcRemotingServer(const char* applicationName, std::int32_t localTcpPort, bool isMainProcess)
    : ipcSettings(applicationName, LocalBacklog, 0),
      localTcpSettings(localTcpPort, IpAddress::Parse("127.0.0.1"), LocalBacklog, true, false, 0),
      applicationName(applicationName != nullptr ? applicationName : ""), isMainProcess(isMainProcess)
{
}

IpcRemotingServer::~IpcRemotingServer()
{
    Close();
}

void IpcRemotingServer::SetInvariantAddresses(std::string ipcAddress, std::int32_t tcpPort)
{
    this->invariantIpcAddress = std::move(ipcAddress);
    this->invariantTcpPort = tcpPort;
}

bool IpcRemotingServer::Setup(const ServerSettings& serverSettings, const IpcSettings& ipcSettings)
{
    if (!RemotingServer::Setup(serverSettings, &this->ownServiceBroker))
    {
        return false;
    }
    if (this->isMainProcess && !SetupIpcBroker())
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error, "Could not setup Ipc broker");
        return false;
    }
    this->ipcSettings = ipcSettings;
    this->ipcSettings.socketName = this->applicationName;
    if (this->applicationName.size() > MaxApplicationNameLength)
    {
        RemotingLog::Write(
            RemotingLog::LogLevel::Error, "ApplicationName '%s' is too long.", this->applicationName.c_str());
        return false;
    }
    const ChannelInfo ipcChannel(
        ChannelKind::Ipc, "ipc://" + this->applicationName, false, this->settings.authorize, 0);
    AddListener(std::make_shared<IpcListener>(this->ipcSettings, this->settings, ipcChannel, this));

    if (this->localTcpSettings.port == -1)
    {
        this->localTcpSettings.port = IpcRemotingBroker::MainProcessLoalTcpPort;
    }
    if (this->localTcpSettings.port > 0)
    {
        const ChannelInfo tcpChannel(ChannelKind::Tcp,
            "tcp://localhost:" + std::to_string(this->localTcpSettings.port), false, this->settings.authorize, 0);
        AddListener(
            std::make_shared<Internal::LoopbackTcpListener>(this->localTcpSettings, this->settings, tcpChannel, this));
    }
    return true;
}

bool IpcRemotingServer::SetupIpcBroker()
{
    if (this->ipcBroker != nullptr)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error, "IpcRemotingBroker was setup yet.");
        return false;
    }
    this->ipcBroker = std::make_unique<IpcRemotingBroker>(
        this->settings, this, this->invariantIpcAddress, this->invariantTcpPort);
    AddListener(this->ipcBroker->CreateInvariantIpcListener());
    AddListener(this->ipcBroker->CreateInvariantTcpListener());
    if (this->brokerSink != nullptr)
    {
        return this->ipcBroker->RegisterCommandHandler(*this->brokerSink);
    }
    return true;
}

void IpcRemotingServer::Close()
{
    RemotingServer::Close();
    this->ipcBroker.reset();
}

} // namespace CommonRemoting
