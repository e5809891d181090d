#pragma once

#include "CommonRemoting/ChannelInfo.hpp"
#include "CommonRemoting/IpAddress.hpp"
#include "CommonRemoting/IpcListener.hpp"
#include "CommonRemoting/IpcSettings.hpp"
#include "CommonRemoting/RemotingServer.hpp"
#include "CommonRemoting/RemotingServiceBroker.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "CommonRemoting/TcpListener.hpp"
#include "CommonRemoting/TcpSettings.hpp"
#include "CommonRemoting/Tests/RemotingClientTestSupport.hpp"
#include "Kiv/BasicString.hpp"
#include "Kiv/System/Rsc/Internal/Remoting/RscServiceProviderAdapter.hpp"
#include "Kiv/System/Rsc/Services/IRscAuthorizator.hpp"
#include "Kiv/System/Rsc/Tests/RemoteServiceManager/ProbeServiceFactory.hpp"
#include "Kiv/System/Rsc/Tests/RemoteServiceManager/ProbeServiceProxyFactory.hpp"
#include "Kiv/System/Security/SecurityToken.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::System::Rsc::Tests::RemoteServiceManager
{

// Records what it was asked (from the server's connection threads) and answers as told.
class RecordingAuthorizator : public Services::IRscAuthorizator
{
public:
    bool IsServiceCallAllowed(const Security::SecurityToken& token, const String& objectName) override
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        this->asked.emplace_back(token, objectName.GetStdString());
        return this->allow;
    }

    std::vector<std::pair<Security::SecurityToken, std::string>> Asked() const
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        return this->asked;
    }

    void SetAllow(bool value)
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        this->allow = value;
    }

private:
    mutable std::mutex mutex;
    bool allow = true;
    std::vector<std::pair<Security::SecurityToken, std::string>> asked;
};

// A remoting server of the test process that serves the probe service under
// the provider "Kiv", through a provider adapter with the recording
// authorizator, on a loopback TCP port (a channel open to remote clients) and
// on a local socket (local only). Needs the remoting platform set up.
class ProbeServer
{
public:
    ProbeServer()
    {
        if (!this->server.Setup(CommonRemoting::ServerSettings(), nullptr))
        {
            ADD_FAILURE() << "server setup failed";
            return;
        }
        auto* adapter = new Internal::Remoting::RscServiceProviderAdapter("Kiv", &this->authorizator, true, 0);
        adapter->AddServiceFactory(
            ProbeServiceProxyFactory::GetInstance().GetServiceName(), &ProbeServiceFactory::GetInstance());
        this->providerHandle = this->server.GetServiceBroker()->AddServiceProvider(adapter);

        this->tcpPort = CommonRemoting::Tests::FreeTcpPort();
        const std::string tcpAddress = "tcp://127.0.0.1:" + std::to_string(this->tcpPort);
        const CommonRemoting::TcpSettings tcp(
            this->tcpPort, CommonRemoting::IpAddress::Parse("127.0.0.1"), 5, true, false, 0);
        this->server.AddListener(std::make_shared<CommonRemoting::TcpListener>(tcp, this->server.GetSettings(),
            CommonRemoting::ChannelInfo(CommonRemoting::ChannelKind::Tcp, tcpAddress, false, false, 0),
            &this->server));

        this->ipcName = CommonRemoting::Tests::UniqueIpcName("remote-service-manager");
        this->server.AddListener(std::make_shared<CommonRemoting::IpcListener>(
            CommonRemoting::IpcSettings(this->ipcName.c_str(), 5, 0), this->server.GetSettings(),
            CommonRemoting::ChannelInfo(CommonRemoting::ChannelKind::Ipc, "ipc://" + this->ipcName, false, false, 0),
            &this->server));
        this->started = this->server.Start();
        EXPECT_TRUE(this->started);
    }

    ~ProbeServer() { this->server.Close(); }

    ProbeServer(const ProbeServer&) = delete;
    ProbeServer& operator=(const ProbeServer&) = delete;

    String TcpUrl() const { return String("tcp://127.0.0.1:" + std::to_string(this->tcpPort)); }
    String IpcUrl() const { return String("ipc://" + this->ipcName); }

    RecordingAuthorizator authorizator;
    CommonRemoting::RemotingServer server;
    std::uint16_t providerHandle = 0;
    std::int32_t tcpPort = 0;
    std::string ipcName;
    bool started = false;
};

} // namespace Kiv::System::Rsc::Tests::RemoteServiceManager
