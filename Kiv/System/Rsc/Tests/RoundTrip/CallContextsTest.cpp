// The contexts of a call over a real loopback connection: the server context
// of the request being served, and the security token that a call made while
// serving a secured request carries on.
#include "Kiv/System/Rsc/Tests/RoundTrip/RoundTripTestSupport.hpp"

#include "Kiv/System/Rsc/Services/RscServerContext.hpp"
#include "Kiv/System/Security/SecurityContext.hpp"

#include <memory>

namespace Kiv::System::Rsc::Tests::RoundTrip
{
namespace
{

class CallContextsTest : public RoundTripFixture
{
protected:
    // A second connection of this process to the same server.
    void ConnectSecondClient()
    {
        this->secondRemoting = std::make_shared<CommonRemoting::RemotingClient>();
        this->secondRemoting->Connect(CommonRemoting::Url(this->server->GetName()));
        this->second = std::make_unique<Services::RscClient>(String(this->server->GetName()), this->secondRemoting);
    }

    void TearDown() override
    {
        // Orders this thread's reads of the implementations before the
        // server deletes them (see RoundTripFixture::TearDown).
        RoundTripServiceImpl::Created();
        this->plain.reset();
        this->second.reset();
        this->secondRemoting.reset();
        RoundTripFixture::TearDown();
    }

    std::shared_ptr<CommonRemoting::RemotingClient> secondRemoting;
    std::unique_ptr<Services::RscClient> second;
    std::unique_ptr<PlainServiceProxy> plain;
};

TEST_F(CallContextsTest, ServerContextIsCurrentWhileTheRequestIsServedOnly)
{
    Service().Ping();
    EXPECT_TRUE(Implementation().servedWithServerContext);
    EXPECT_FALSE(Services::RscServerContext::HasCurrent());
}

TEST_F(CallContextsTest, CallMadeWhileServingASecuredRequestCarriesTheCallersToken)
{
    ConnectSecondClient();
    this->plain = MakeProxy<PlainServiceProxy>(PlainServiceProxyFactory::GetInstance(), *this->second);
    RoundTripServiceImpl::relayHook = [this] { return this->plain->SeenToken(); };

    // From a thread without security context: no token.
    EXPECT_EQ(this->plain->SeenToken(), 0u);
    EXPECT_EQ(Service().Relay(), 0u);

    // The caller's requests carry its session token: the served request is
    // secured, and the implementation's own call carries the token on.
    this->client->Authenticate(77);
    EXPECT_EQ(Service().Relay(), 77u);
    EXPECT_EQ(this->authorizator.Tokens(), (std::vector<Security::SecurityToken>{77}));

    // A security context of the calling thread does the same.
    this->client->Authenticate(0);
    Security::SecurityToken token = 91;
    {
        Security::SecurityContext context(token);
        EXPECT_EQ(this->plain->SeenToken(), 91u);
    }
    EXPECT_EQ(this->plain->SeenToken(), 0u);
}

TEST_F(CallContextsTest, EachSessionHasOneStubPerService)
{
    const int created = RoundTripServiceImpl::Created();
    // Asking again on the same connection gives the same handle and no new stub.
    EXPECT_EQ(this->client->GetServiceHandle(LoopbackServer::ProviderName,
                  RoundTripServiceProxyFactory::GetInstance().GetServiceName()),
        this->proxy->GetServiceHandle());
    EXPECT_EQ(RoundTripServiceImpl::Created(), created);

    ConnectSecondClient();
    auto other = MakeProxy<RoundTripServiceProxy>(RoundTripServiceProxyFactory::GetInstance(), *this->second);
    EXPECT_EQ(RoundTripServiceImpl::Created(), created + 1);
    // Per-session state: each implementation counts its own session's calls.
    Service().Ping();
    other->Ping();
    other->Ping();
    EXPECT_EQ(Implementation().calls, 2);
}

} // namespace
} // namespace Kiv::System::Rsc::Tests::RoundTrip
