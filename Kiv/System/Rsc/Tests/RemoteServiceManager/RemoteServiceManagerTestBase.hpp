#pragma once

#include "CommonRemoting/Tests/RemotingClientTestSupport.hpp"
#include "CommonRemoting/Tests/RemotingLogTestBase.hpp"
#include "Kiv/System/Rsc/Client/ConnectionInfo.hpp"
#include "Kiv/System/Rsc/Client/RemoteServiceManager.hpp"
#include "Kiv/System/Rsc/Services/IRscServiceProxy.hpp"
#include "Kiv/System/Rsc/Tests/RemoteServiceManager/IProbeService.hpp"
#include "Kiv/System/Rsc/Tests/RemoteServiceManager/ProbeServer.hpp"
#include "Kiv/System/Rsc/Tests/RemoteServiceManager/ProbeServiceProxyFactory.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Kiv::System::Rsc::Tests::RemoteServiceManager
{

// A probe proxy together with the proxy object it is, which the caller owns.
struct ProbeProxy
{
    std::unique_ptr<Services::IRscServiceProxy> owner;
    IProbeService* service = nullptr;

    IProbeService* operator->() const { return this->service; }
    explicit operator bool() const { return this->service != nullptr; }
};

// The remoting platform over a recording log manager, the process's client
// channel and a probe server of the test's own.
class RemoteServiceManagerTestBase : public CommonRemoting::Tests::RemotingLogTestBase
{
protected:
    using Manager = Kiv::System::Rsc::Client::RemoteServiceManager;
    using ConnectionInfo = Kiv::System::Rsc::Client::ConnectionInfo;
    using Url = Kiv::System::Commons::Net::Url;

    void SetUp() override
    {
        RemotingLogTestBase::SetUp();
        CommonRemoting::Tests::EnsureClientChannel();
        this->probe = std::make_unique<ProbeServer>();
        ASSERT_TRUE(this->probe->started);
    }

    void TearDown() override
    {
        this->probe.reset();
        RemotingLogTestBase::TearDown();
    }

    static ProbeProxy GetProbe(Manager& manager)
    {
        ProbeProxy proxy;
        proxy.owner.reset(manager.GetRscService(ProbeServiceProxyFactory::GetInstance()));
        proxy.service = dynamic_cast<IProbeService*>(proxy.owner.get());
        return proxy;
    }

    // The messages of the manager's class logger with their level names ("DEBUG", "ERROR", ...).
    std::vector<std::pair<std::string, std::string>> ManagerMessages() const
    {
        std::vector<std::pair<std::string, std::string>> messages;
        for (const auto& entry : this->recorder->GetEntries())
        {
            if (entry.loggerName == "Kiv.System.Rsc.Client.RemoteServiceManager")
            {
                messages.emplace_back(entry.levelName, entry.message);
            }
        }
        return messages;
    }

    std::unique_ptr<ProbeServer> probe;
};

} // namespace Kiv::System::Rsc::Tests::RemoteServiceManager
