#include "CommonRemoting/RemotingGateway.hpp"

#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/Internal/RemotingLog.hpp"

namespace CommonRemoting
{

using Internal::RemotingLog;

RemotingGateway::RemotingGateway(const char* name) : server(name)
{
}

RemotingGateway::~RemotingGateway()
{
    Dispose();
}

void RemotingGateway::Setup(const ServerSettings& settings, RemotingServiceBroker* serviceBroker,
    IpcRemotingBrokerProxy* brokerProxy, Channel* clientChannel)
{
    if (!this->server.Setup(settings, serviceBroker, brokerProxy, clientChannel))
    {
        throw CommonRemotingException(0, "Could not setup remoting server");
    }
}

void RemotingGateway::AddTcpChannel(const TcpSettings& tcpSettings, std::int32_t gatewayId)
{
    this->server.AddListener(tcpSettings, gatewayId);
}

void RemotingGateway::AddIpcChannel(const IpcSettings& ipcSettings, std::int32_t gatewayId)
{
    this->server.AddListener(ipcSettings, gatewayId);
}

void RemotingGateway::Start()
{
    RemotingLog::Write(RemotingLog::LogLevel::Debug, "Starting remoting gateway");
    if (!this->server.Start())
    {
        throw CommonRemotingException(0, "Could not start remoting server");
    }
    RemotingLog::Write(RemotingLog::LogLevel::Debug, "Started remoting gateway");
}

void RemotingGateway::Stop()
{
    RemotingLog::Write(RemotingLog::LogLevel::Debug, "Stopping remoting gateway");
    this->server.Stop();
    RemotingLog::Write(RemotingLog::LogLevel::Debug, "Stopped remoting gateway");
}

void RemotingGateway::Dispose()
{
    this->server.Close();
}

} // namespace CommonRemoting
