// The shape of the generated classes: names, method numbers, factories and the
// security stub in front of the implementation.
#include "Kiv/System/Rsc/Tests/RoundTrip/RoundTripTestSupport.hpp"

#include "CommonRemoting/Tests/MemoryTransportStream.hpp"
#include "CommonRemoting/Tests/WireTestSupport.hpp"
#include "Kiv/System/Rsc/Services/RscException.hpp"
#include "Kiv/System/Rsc/Services/RscServerContext.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/PlainServiceFactory.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/PlainServiceImpl.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/PlainServiceProxyFactory.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/PlainServiceStub.hpp"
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
    EXPECT_EQ(proxy->GetServiceProviderHandle(), 3);
    EXPECT_EQ(proxy->GetServiceHandle(), server.serviceHandle);
    server.serviceHandle = 99;
    proxy->ResolveServiceHandle();
    EXPECT_EQ(proxy->GetServiceHandle(), 99);
    EXPECT_EQ(client.resolvedServiceName, ServiceName);
}

TEST_F(GeneratedServicePatternTest, MethodNumbersOutsideOneToCountEndTheRequestWithInvalidMethod)
{
    CommonRemoting::Tests::MemoryTransportStream input;
    CommonRemoting::Tests::MemoryTransportStream output;
    CommonRemoting::Tests::StreamContext transport(&input, &output, nullptr, true);
    Services::RscServerContext context(transport.reader, transport.writer);
    for (int method : {0, 20, -1})
    {
        try
        {
            stub->Invoke(method, context);
            ADD_FAILURE() << "method " << method << " was served";
        }
        catch (const RequestAborted& aborted)
        {
            EXPECT_EQ(aborted.code, RscErrors::InvalidMethod) << method;
        }
    }
    EXPECT_EQ(Implementation().calls, 0);
    // Method 19, the last one, is served.
    EXPECT_NO_THROW(stub->Invoke(19, context));
    EXPECT_EQ(Implementation().calls, 1);
}

TEST_F(GeneratedServicePatternTest, AuthorisedFactoryServesTheImplementationBehindItsSecurityStub)
{
    std::unique_ptr<Services::IRscService> created(RoundTripServiceFactory::GetInstance().CreateServiceImpl("Kiv", &authorizator));
    EXPECT_NE(dynamic_cast<RoundTripServiceSecurityStub<RoundTripServiceImpl>*>(created.get()), nullptr);
    EXPECT_NE(dynamic_cast<RoundTripServiceSecurityStub<RoundTripServiceImpl>*>(&dynamic_cast<RoundTripServiceStub&>(*stub).GetImplementation()), nullptr);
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
    EXPECT_EQ(authorizator.tokens, (std::vector<Security::SecurityToken>{77}));
    EXPECT_EQ(client.transactionsBegun, client.transactionsEnded);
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
    VectorReadEnumerator<std::int32_t> values({});
    VectorWriteEnumerator<std::int64_t> totals;
    dynamic_cast<RoundTripServiceStub&>(*stub).GetImplementation().RunningTotalsImpl(values, totals);
    const std::string prefix = std::string("kiv.rsc.gateway/Kiv/") + ServiceName + "/";
    EXPECT_EQ(authorizator.objects,
        (std::vector<std::string>{prefix + "Ping", prefix + "RunningTotals", prefix + "RunningTotals"}));
}

TEST_F(GeneratedServicePatternTest, WithoutSecurityContextNothingIsChecked)
{
    authorizator.allow = false;
    EXPECT_TRUE(Service().Both(true, false));
    EXPECT_TRUE(authorizator.objects.empty());
}

TEST_F(GeneratedServicePatternTest, FactoryWithoutAuthorisationServesThePlainImplementationAndNeverAsks)
{
    authorizator.allow = false;
    Security::SecurityToken token = 5;
    SecurityContext context(token);
    std::unique_ptr<Services::IRscService> created(PlainServiceFactory::GetInstance().CreateServiceImpl("any", &authorizator));
    EXPECT_NE(dynamic_cast<PlainServiceImpl*>(created.get()), nullptr);

    std::unique_ptr<Services::IRscServiceStub> plainStub(PlainServiceFactory::GetInstance().CreateServiceStub("any", &authorizator));
    server.stub = plainStub.get();
    std::unique_ptr<PlainServiceProxy> plain(PlainServiceProxyFactory::GetInstance().CreateServiceProxy(1, 2, client));
    EXPECT_EQ(plain->Twice(21), 42);
    EXPECT_TRUE(authorizator.objects.empty());
}

} // namespace
} // namespace Kiv::System::Rsc::Tests::RoundTrip
