#include "Kiv/Plc/Commons/Domain/IPlcComponent.hpp"
#include "Kiv/Plc/Commons/Domain/IPlcConditionProviderComponent.hpp"
#include "Kiv/Plc/Commons/Domain/PlcConditionProviderBase.hpp"
#include "Kiv/Plc/Commons/Domain/PlcDomain.hpp"
#include "Kiv/Plc/Commons/Domain/PlcDomainProxy.hpp"
#include "Kiv/Plc/Commons/Internal/Domain/PlcDomainProxy.hpp"
#include "Kiv/Plc/Commons/Internal/Meta/MetaDomain.hpp"
#include "Kiv/Plc/Commons/Services/Internal/PlcComponentServiceImpl.hpp"
#include "Kiv/Plc/Commons/Services/Internal/PlcConditionServiceImpl.hpp"
#include "Kiv/Plc/Commons/Services/Internal/PlcDomainProxyComponentServiceImpl.hpp"
#include "Kiv/Plc/Commons/Services/Internal/PlcDomainServiceImpl.hpp"
#include "Kiv/Plc/Commons/Tests/PlcDomainFixtures.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/NotAuthorizedException.hpp"
#include "Kiv/System/Rsc/Tests/ServedRequest.hpp"
#include "CommonRemoting/ChannelInfo.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace Kiv::Plc::Commons::Tests
{

using namespace Kiv::Plc::Commons::Domain;
using namespace Kiv::Plc::Commons::Services::Internal;
using Kiv::Plc::Commons::Internal::Domain::PlcDomainData;
using Kiv::Plc::Commons::Internal::Meta::MetaDomain;
using Kiv::Plc::Commons::Internal::Meta::MetaDomainData;
using Kiv::System::Rsc::Services::RscString;
using InternalProxy = Kiv::Plc::Commons::Internal::Domain::PlcDomainProxy;

namespace
{

class NeutralProvider : public PlcConditionProviderBase
{
};

class ConditionComponent : public FixturePlainComponent, public IPlcConditionProviderComponent
{
public:
    using FixturePlainComponent::FixturePlainComponent;
    IPlcConditionProvider& GetPlcConditionProvider() override { return provider; }
    NeutralProvider provider;
};

class Listener
{
public:
    void Stopping() { heard.push_back("public"); }
    void StoppingWithReason(PlcStopReason reason) { heard.push_back("internal " + std::to_string(static_cast<int>(reason))); }
    std::vector<std::string> heard;
};

class CountingDomainService : public IPlcDomainService
{
public:
    void RegisterPlcComponent(const RscString<512>&) override { ++calls; }
    void RegisterPlcConditionProvider(const RscString<512>&) override { ++calls; }
    int calls = 0;
};

} // namespace

class PlcServicesTest : public PlcDomainTestBase
{
protected:
    void SetUp() override
    {
        PlcDomainTestBase::SetUp();
        PlcDomainProxy::CreateInstance();
        InternalProxy::CreateInstance();
    }
    void TearDown() override
    {
        InternalProxy::DisposeInstance();
        PlcDomainProxy::DisposeInstance();
        PlcDomainTestBase::TearDown();
    }
};

TEST_F(PlcServicesTest, ConditionServiceOverTheBaseProviderAnswersNeutrally)
{
    ConditionComponent component(application, *library, "Cond");
    PlcConditionServiceImpl service(component);
    EXPECT_EQ(PlcOperationConstraint::None, service.GetPlcOperationConstraints());
    bool fatal = true;
    RscString<64> reason("x");
    EXPECT_FALSE(service.ShouldBlockPlcLoad(fatal, reason));
    PlcStartKind kind = PlcStartKind::Warm;
    EXPECT_FALSE(service.ShouldSuspendPlcStart(fatal, kind, reason));
    EXPECT_EQ(PlcStartKind::None, kind);
    std::uint32_t timeout = 5;
    DelayTimeoutBehaviour behaviour = DelayTimeoutBehaviour::Continue;
    EXPECT_FALSE(service.ShouldDelayPlcStart(timeout, behaviour, reason));
    EXPECT_TRUE(service.IsPlcStartDelayContinuing(false));

    FixturePlainComponent plain(application, *library, "Plain");
    EXPECT_THROW(PlcConditionServiceImpl{plain}, std::bad_cast);
}

TEST_F(PlcServicesTest, ComponentServiceRefusesAComponentWithoutLifeCycle)
{
    FixturePlainComponent plain(application, *library, "Plain");
    PlcComponentServiceImpl service(plain);
    EXPECT_EQ("Rsc service component 'Plain' does not implement reqested interface "
              "'Kiv::Plc::Commons::Domain::IPlcComponent'.",
        MessageOf([&] { service.StopPlc(); }));
}

TEST_F(PlcServicesTest, StoppingRaisesThePublicEventThenTheInternalOne)
{
    Listener listener;
    PlcDomainProxy::GetInstance().PlcStopping.Add(Kiv::delegate<void()>(&listener, &Listener::Stopping));
    InternalProxy::GetInstance().PlcStopping.Add(
        Kiv::delegate<void(PlcStopReason)>(&listener, &Listener::StoppingWithReason));
    FixturePlainComponent proxyComponent(application, *library, "Proxy");
    PlcDomainProxyComponentServiceImpl service(proxyComponent);
    service.OnPlcStopping(PlcStopReason::SystemShutdown);
    EXPECT_EQ((std::vector<std::string>{"public", "internal 3"}), listener.heard);
}

TEST_F(PlcServicesTest, DomainServiceRegistersRemoteNamesOnce)
{
    PlcDomainServiceImpl service;
    service.RegisterPlcComponent(RscString<512>("Remote"));
    EXPECT_TRUE(plcShared.ContainsComponent("Remote"));
    EXPECT_EQ("Component 'Remote' was registered yet",
        MessageOf([&] { service.RegisterPlcComponent(RscString<512>("Remote")); }));
    service.RegisterPlcConditionProvider(RscString<512>("Remote"));
    EXPECT_EQ((std::vector<String>{"Remote"}), plcShared.GetConditionProviders());
}

TEST_F(PlcServicesTest, ProxyRegistersLocallyWhenTheDomainLivesHere)
{
    ConditionComponent component(application, *library, "Cond");
    PlcDomainProxy::GetInstance().RegisterComponent(component, true);
    EXPECT_TRUE(plcShared.ContainsComponent("Cond"));
    PlcDomainProxy::GetInstance().UnregisterComponent(component);
    EXPECT_FALSE(plcShared.ContainsComponent("Cond"));
}

} // namespace Kiv::Plc::Commons::Tests

namespace Kiv::Plc::Commons::Tests
{

// Pins the registration that silently did nothing without a domain service,
// and the name too long for the wire that failed only after publishing.
TEST_F(PlcServicesTest, RemoteRegistrationIsReportedAndChecksTheNameFirst)
{
    DualDomain<PlcDomain>::DisposeInstance(); // a process without PLC domain
    FixturePlcComponent component(application, *library, "C");
    PlcDomainProxy::GetInstance().RegisterComponent(component, false);
    bool logged = false;
    for (const std::string& message : recorder->GetMessages())
    {
        logged = logged || message == "Component 'C' is not registered at the PLC domain: this process has no PLC "
                                      "domain service";
    }
    EXPECT_TRUE(logged);

    auto service = std::make_shared<CountingDomainService>();
    PlcDomainProxy::GetInstance().SetDomainService(service);
    FixturePlcComponent longNamed(application, *library, String(std::string(600, 'n')));
    EXPECT_THROW(PlcDomainProxy::GetInstance().RegisterComponent(longNamed, false),
        Kiv::System::Commons::ArgumentException);
    EXPECT_EQ(0, service->calls);
}

} // namespace Kiv::Plc::Commons::Tests

namespace Kiv::Plc::Commons::Tests
{

// The internal services change the PLC and carry no authorisation of their
// own: a call that came over a channel open to remote clients is refused, a
// local one passes.
TEST_F(PlcServicesTest, RemoteClientsAreRefusedLocalCallersServed)
{
    const CommonRemoting::ChannelInfo remoteTcp(CommonRemoting::ChannelKind::Tcp, "tcp://0.0.0.0:41100", false, false, 0);
    const CommonRemoting::ChannelInfo localIpc =
        CommonRemoting::ChannelInfo(CommonRemoting::ChannelKind::Ipc, "ipc://kiv-app", false, false, 0).AsLocalOnly();
    FixturePlcComponent component(application, *library, "C");
    ConditionComponent conditions(application, *library, "Cond");
    PlcComponentServiceImpl componentService(component);
    PlcConditionServiceImpl conditionService(conditions);
    PlcDomainProxyComponentServiceImpl proxyService(component);
    PlcDomainServiceImpl domainService;
    const struct
    {
        const char* serviceName;
        const char* methodName;
        std::function<void()> call;
    } cases[] = {
        {PlcComponentServiceImpl::serviceName, "ResetPlc", [&] { componentService.ResetPlc(false, false); }},
        {PlcConditionServiceImpl::serviceName, "GetPlcOperationConstraints",
            [&] { conditionService.GetPlcOperationConstraints(); }},
        {PlcDomainProxyComponentServiceImpl::serviceName, "OnPlcStopping",
            [&] { proxyService.OnPlcStopping(PlcStopReason::PlcStop); }},
        {PlcDomainServiceImpl::serviceName, "RegisterPlcConditionProvider",
            [&] { domainService.RegisterPlcConditionProvider(RscString<512>("X")); }},
    };
    for (const auto& c : cases)
    {
        {
            Kiv::System::Rsc::Tests::ServedRequest request(remoteTcp, c.serviceName);
            EXPECT_EQ(std::string("Not authorized to execute: Rsc service invocation of '") + c.serviceName + "/" +
                          c.methodName + "': the service is internal to the system's own processes",
                MessageOf<Kiv::System::Commons::NotAuthorizedException>(c.call));
        }
        Kiv::System::Rsc::Tests::ServedRequest request(localIpc, c.serviceName);
        EXPECT_NO_THROW(c.call()) << c.methodName;
    }
    EXPECT_EQ((std::vector<String>{"X"}), plcShared.GetConditionProviders()); // only the local call registered
}

} // namespace Kiv::Plc::Commons::Tests
