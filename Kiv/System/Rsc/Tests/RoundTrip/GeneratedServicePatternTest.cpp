// The shape of the generated classes: names, method numbers, factories and the
// security stub in front of the implementation.
#include "Kiv/System/Rsc/Tests/RoundTrip/RoundTripTestSupport.hpp"

#include "Kiv/System/Rsc/Services/RscClientContext.hpp"
#include "Kiv/System/Rsc/Services/RscException.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/PlainServiceFactory.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/PlainServiceImpl.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/PlainServiceProxyFactory.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/RoundTripServiceFactory.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/RoundTripServiceSecurityStub.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/VectorEnumerators.hpp"
#include "Kiv/System/Security/SecurityContext.hpp"

namespace Kiv::System::Rsc::Tests::RoundTrip
{
namespace
{

using Services::RscErrors;
using Services::RscException;
using Security::SecurityContext;

class GeneratedServicePatternTest : public RoundTripFixture
{
};

constexpr const char* ServiceName = "Kiv.System.Rsc.Tests.RoundTrip.IRoundTripService";

TEST_F(GeneratedServicePatternTest, FactoriesCarryTheDescribedNamesAndFlag)
{
    auto& proxyFactory = RoundTripServiceProxyFactory::GetInstance();
    EXPECT_STREQ(proxyFactory.GetServiceName(), ServiceName);
    EXPECT_STREQ(proxyFactory.GetServiceProviderName(), "Kiv");
    EXPECT_EQ(&proxyFactory, &RoundTripServiceProxyFactory::GetInstance());
    EXPECT_TRUE(RoundTripServiceFactory::GetInstance().IsAuthorizationRequired());
    EXPECT_STREQ(RoundTripServiceFactory::GetInstance().GetName(), "Kiv");

    EXPECT_STREQ(PlainServiceProxyFactory::GetInstance().GetServiceName(), "Kiv.System.Rsc.Tests.RoundTrip.IPlainService");
    EXPECT_STREQ(PlainServiceProxyFactory::GetInstance().GetServiceProviderName(), "");
    EXPECT_FALSE(PlainServiceFactory::GetInstance().IsAuthorizationRequired());
    EXPECT_STREQ(PlainServiceFactory::GetInstance().GetName(), "");
}

TEST_F(GeneratedServicePatternTest, ProxyKeepsItsHandlesAndResolvesTheServiceHandleByServiceName)
{
    EXPECT_EQ(proxy->GetServiceProviderHandle(), server->GetProviderHandle());
    const std::uint16_t handle = proxy->GetServiceHandle();
    EXPECT_EQ(client->GetServiceHandle(LoopbackServer::ProviderName, ServiceName), handle);
    proxy->ResolveServiceHandle();
    EXPECT_EQ(proxy->GetServiceHandle(), handle);
    EXPECT_EQ(proxy->GetServiceHandleReconnectCount(), 0u);
}

// The service has 21 methods: 0 and 22 are no method, nor is 65535 (-1 on the wire).
TEST_F(GeneratedServicePatternTest, MethodNumbersOutsideOneToCountEndTheRequestWithInvalidMethod)
{
    for (std::uint16_t method : {0, 22, 0xFFFF})
    {
        SCOPED_TRACE(method);
        RaisedRscError raised = RscErrorOf([&] {
            client->BeginTransaction(*proxy);
            struct End
            {
                Services::RscClient& client;
                Services::IRscServiceProxy& proxy;
                ~End() { client.EndTransaction(proxy); }
            } end{*client, *proxy};
            Services::RscClientContext context(*client);
            context.BeginServiceInvocationRequest(proxy->GetServiceProviderHandle(), proxy->GetServiceHandle(), method);
            context.EndServiceInvocationRequest();
            context.BeginServiceInvocationResponse(proxy->GetServiceProviderHandle(), proxy->GetServiceHandle(), method);
            context.EndServiceInvocationResponse();
        });
        EXPECT_EQ(raised.code, 0x40000003u);
    }
    EXPECT_EQ(Implementation().calls, 0);
    // The connection stayed in step; method 21, the last one, is served.
    EXPECT_EQ(Service().Relay(), 0u);
    EXPECT_EQ(Implementation().calls, 1);
    EXPECT_EQ(client->GetReconnectCount(), 0u);
}

TEST_F(GeneratedServicePatternTest, AuthorisedFactoryServesTheImplementationBehindItsSecurityStub)
{
    std::unique_ptr<Services::IRscService> created(RoundTripServiceFactory::GetInstance().CreateServiceImpl("Kiv", &authorizator));
    EXPECT_NE(dynamic_cast<RoundTripServiceSecurityStub<RoundTripServiceImpl>*>(created.get()), nullptr);
    // The session's stub serves one too.
    EXPECT_NE(dynamic_cast<RoundTripServiceSecurityStub<RoundTripServiceImpl>*>(RoundTripServiceImpl::Latest()), nullptr);
}

TEST_F(GeneratedServicePatternTest, RefusedCallNeverReachesTheImplementationAndReachesTheCallerAsNotAuthorized)
{
    authorizator.allow = false;
    Security::SecurityToken token = 77;
    SecurityContext context(token);
    try
    {
        Service().Both(true, true);
        FAIL() << "no exception";
    }
    catch (const RscException& e)
    {
        EXPECT_EQ(e.GetErrorCode(), RscErrors::NotAuthorized);
        EXPECT_EQ(e.GetMessage(), std::string("Not authorized to execute: Rsc service invocation of 'kiv.rsc.gateway/Kiv/") +
                                      ServiceName + "/Both'");
    }
    EXPECT_EQ(Implementation().calls, 0);
    EXPECT_EQ(authorizator.Tokens(), (std::vector<Security::SecurityToken>{77}));
    // The refusal kept the connection.
    EXPECT_EQ(client->GetReconnectCount(), 0u);
}

TEST_F(GeneratedServicePatternTest, EveryMethodIsCheckedUnderItsOwnNameAlsoInItsEnumeratorSlot)
{
    Security::SecurityToken token = 5;
    SecurityContext context(token);
    Service().Ping();
    Service().RunningTotals(
        [](Services::IRscWriteEnumerator<std::int32_t>& values) {
            values.BeginWrite(0);
            values.EndWrite();
        },
        [](Services::IRscReadEnumerator<std::int64_t>& totals) {
            totals.BeginRead();
            totals.EndRead();
        });
    // In this process the security stub checks the thread's own context.
    VectorReadEnumerator<std::int32_t> values({});
    VectorWriteEnumerator<std::int64_t> totals;
    std::unique_ptr<IRoundTripService> local(RoundTripServiceFactory::GetInstance().CreateServiceImpl("Kiv", &authorizator));
    local->RunningTotalsImpl(values, totals);
    const std::string prefix = std::string("kiv.rsc.gateway/Kiv/") + ServiceName + "/";
    EXPECT_EQ(authorizator.Objects(),
        (std::vector<std::string>{prefix + "Ping", prefix + "RunningTotals", prefix + "RunningTotals"}));
}

TEST_F(GeneratedServicePatternTest, WithoutSecurityContextNothingIsChecked)
{
    authorizator.allow = false;
    EXPECT_TRUE(Service().Both(true, false));
    EXPECT_TRUE(authorizator.Objects().empty());
}

TEST_F(GeneratedServicePatternTest, FactoryWithoutAuthorisationServesThePlainImplementationAndNeverAsks)
{
    authorizator.allow = false;
    Security::SecurityToken token = 5;
    SecurityContext context(token);
    std::unique_ptr<Services::IRscService> created(PlainServiceFactory::GetInstance().CreateServiceImpl("any", &authorizator));
    EXPECT_NE(dynamic_cast<PlainServiceImpl*>(created.get()), nullptr);

    // Served by the factory behind the loopback, with the same authorizator.
    std::unique_ptr<PlainServiceProxy> plain = MakeProxy<PlainServiceProxy>(PlainServiceProxyFactory::GetInstance(), *client);
    EXPECT_EQ(plain->Twice(21), 42);
    EXPECT_TRUE(authorizator.Objects().empty());
}

} // namespace
} // namespace Kiv::System::Rsc::Tests::RoundTrip
