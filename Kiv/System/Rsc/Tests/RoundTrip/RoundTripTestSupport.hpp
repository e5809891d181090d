#pragma once

#include "CommonRemoting/RemotingClient.hpp"
#include "CommonRemoting/Tests/RemotingClientTestSupport.hpp"
#include "CommonRemoting/Tests/RemotingLogTestBase.hpp"
#include "CommonRemoting/Tests/ServerSideTestSupport.hpp"
#include "CommonRemoting/Url.hpp"
#include "Kiv/System/Rsc/Services/RscClient.hpp"
#include "Kiv/System/Rsc/Services/RscException.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/CapturingServiceFactory.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/LoopbackServer.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/PlainServiceProxy.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/PlainServiceProxyFactory.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/RoundTripServiceImpl.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/RoundTripServiceProxy.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/RoundTripServiceProxyFactory.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::System::Rsc::Tests::RoundTrip
{

// The code and message of the RscException an action raised; code 0 when it
// raised none.
struct RaisedRscError
{
    std::uint32_t code = 0;
    std::string message;
};

inline RaisedRscError RscErrorOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const Services::RscException& e)
    {
        return {static_cast<std::uint32_t>(e.GetErrorCode()), e.GetMessage().GetStdString()};
    }
    return {};
}

// Proxies of the round-trip service and the plain service whose calls go over
// a real loopback connection: an RscClient of this process on an IPC
// connection to an in-process remoting server, whose provider adapter makes
// the generated stubs (the round-trip service behind its security stub) from
// the generated factories.
class RoundTripFixture : public CommonRemoting::Tests::RemotingLogTestBase
{
protected:
    void SetUp() override
    {
        RemotingLogTestBase::SetUp();
        CommonRemoting::Tests::EnsureClientChannel();
        this->server = std::make_unique<LoopbackServer>(&this->authorizator, RoundTripFactory());
        this->remoting = std::make_shared<CommonRemoting::RemotingClient>();
        this->remoting->Connect(CommonRemoting::Url(this->server->GetName()));
        this->client = std::make_unique<Services::RscClient>(String(this->server->GetName()), this->remoting);
        this->proxy = MakeProxy<RoundTripServiceProxy>(RoundTripServiceProxyFactory::GetInstance(), *this->client);
    }

    void TearDown() override
    {
        // The server deletes the implementations when the connections close,
        // ordered after this thread's reads of them only by the socket, which
        // a race detector does not see: the registry's lock orders them.
        RoundTripServiceImpl::Created();
        RoundTripServiceImpl::relayHook = nullptr;
        RoundTripServiceImpl::ignoreInput = false;
        this->proxy.reset();
        this->client.reset();
        this->remoting.reset();
        this->server.reset();
        RemotingLogTestBase::TearDown();
    }

    // The factory the server serves the round-trip service with; null: the generated one.
    virtual Services::IRscServiceFactory* RoundTripFactory() { return nullptr; }

    // A proxy whose handles the client resolved, as the service manager makes them.
    template <class Proxy, class Factory>
    std::unique_ptr<Proxy> MakeProxy(Factory& factory, Services::RscClient& on)
    {
        std::uint16_t providerHandle = 0;
        std::uint16_t serviceHandle = 0;
        on.GetServiceHandles(LoopbackServer::ProviderName, factory.GetServiceName(), providerHandle, serviceHandle);
        EXPECT_NE(serviceHandle, 0);
        return std::unique_ptr<Proxy>(factory.CreateServiceProxy(providerHandle, serviceHandle, on));
    }

    IRoundTripService& Service() { return *this->proxy; }

    // The implementation behind the stub of the newest session.
    RoundTripServiceImpl& Implementation()
    {
        RoundTripServiceImpl* latest = RoundTripServiceImpl::Latest();
        EXPECT_NE(latest, nullptr);
        return *latest;
    }

    // The server has ended every connection (a connection it aborts is closed
    // only after its answer left).
    bool WaitUntilServerClosedConnections()
    {
        return CommonRemoting::Tests::WaitUntil([this] { return this->server->GetConnectionCount() == 0; });
    }

    RecordingAuthorizator authorizator;
    std::unique_ptr<LoopbackServer> server;
    std::shared_ptr<CommonRemoting::RemotingClient> remoting;
    std::unique_ptr<Services::RscClient> client;
    std::unique_ptr<RoundTripServiceProxy> proxy;
};

// The same, with the bytes of each round-trip call recorded on the server side.
class CapturingRoundTripFixture : public RoundTripFixture
{
protected:
    Services::IRscServiceFactory* RoundTripFactory() override { return &this->factory; }

    WireCapture capture;
    CapturingServiceFactory factory{capture};
};

} // namespace Kiv::System::Rsc::Tests::RoundTrip
