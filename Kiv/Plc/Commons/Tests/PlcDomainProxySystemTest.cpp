// The PLC domain across a real process boundary: this test process is the
// main process (IPC broker, PLC domain, IPlcDomainService under "Kiv");
// PlcDomainTestProcess is a second process whose components register through
// its PLC domain proxy.
#include "Kiv/Plc/Commons/Domain/PlcDomain.hpp"
#include "Kiv/Plc/Commons/Internal/Domain/PlcComponentServiceAdapter.hpp"
#include "Kiv/Plc/Commons/Internal/Meta/MetaDomain.hpp"
#include "Kiv/Plc/Commons/Services/Internal/IPlcComponentService.hpp"
#include "Kiv/Plc/Commons/Services/Internal/IPlcConditionService.hpp"
#include "Kiv/Plc/Commons/Services/Internal/PlcComponentServiceProxyFactory.hpp"
#include "Kiv/Plc/Commons/Services/Internal/PlcConditionServiceProxyFactory.hpp"
#include "Kiv/Plc/Commons/Services/Internal/PlcDomainServiceFactory.hpp"
#include "Kiv/Plc/Commons/Services/Internal/PlcDomainServiceProxyFactory.hpp"
#include "Kiv/System/Commons/Tests/TestProgramProcess.hpp"
#include "Kiv/System/Rsc/RscManager.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"
#include "Kiv/System/Rsc/Tests/RscManagerTestSupport.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Kiv::Plc::Commons::Tests
{

using namespace Kiv::Plc::Commons::Domain;
using namespace Kiv::Plc::Commons::Services::Internal;
using Kiv::Plc::Commons::Internal::Domain::PlcDomainData;
using Kiv::Plc::Commons::Internal::Meta::MetaDomain;
using Kiv::Plc::Commons::Internal::Meta::MetaDomainData;
using Kiv::System::Commons::Tests::TestProgramProcess;
using Kiv::System::Rsc::RscManager;
using Kiv::System::Rsc::ServiceManager;
using Kiv::System::Rsc::Services::RscString;
using Kiv::System::Rsc::Tests::UniqueRscName;

class PlcDomainProxySystemTest : public Kiv::System::Rsc::Tests::RscManagerTestBase
{
protected:
    void SetUp() override
    {
        RscManagerTestBase::SetUp();
        RscManager::CreateInstance(String(UniqueRscName("plc-main")), 0, this->settingsPath, true);
        DualDomain<MetaDomain>::CreateInstance(metaShared);
        PlcDomainData* shared = &plcShared;
        DualDomain<PlcDomain>::CreateInstance(shared);
        ServiceManager::PublishService("Kiv", PlcDomainServiceProxyFactory::GetInstance().GetServiceName(),
            PlcDomainServiceFactory::GetInstance());
        child = std::make_unique<TestProgramProcess>(KIV_PLC_DOMAIN_TEST_PROCESS,
            std::vector<std::string>{"--name", UniqueRscName("plc-child"), "--settings", this->settingsPath.GetStdString()},
            (this->folder / "child.stderr").string());
        ASSERT_TRUE(child->WaitForReady()) << child->GetErrors();
    }

    void TearDown() override
    {
        if (child != nullptr)
        {
            EXPECT_EQ("exit 0", child->Terminate()) << child->GetErrors();
        }
        plcShared.InitializeProxyComponentServices({});
        RscManager::DisposeInstance();
        DualDomain<PlcDomain>::DisposeInstance();
        DualDomain<MetaDomain>::DisposeInstance();
        RscManagerTestBase::TearDown();
    }

    MetaDomainData metaShared;
    PlcDomainData plcShared;
    std::unique_ptr<TestProgramProcess> child;
};

TEST_F(PlcDomainProxySystemTest, RemoteComponentsRegisterAndAnswerOverTheirServices)
{
    EXPECT_TRUE(plcShared.ContainsComponent("C"));
    EXPECT_EQ((std::vector<String>{"C", "N"}), plcShared.GetConditionProviders());

    Kiv::Plc::Commons::Internal::Domain::PlcComponentServiceAdapter component(
        ServiceManager::GetService<IPlcComponentService, PlcComponentServiceProxyFactory>("C"));
    const DcgResult result = component.SetupPlc(false, PlcStartKind::Warm);
    EXPECT_EQ(DcgResultType::Refused, result.GetResultType());
    EXPECT_EQ("start kind 2 refused", result.GetMessage());

    auto delaying = ServiceManager::GetService<IPlcConditionService, PlcConditionServiceProxyFactory>("C");
    std::uint32_t timeout = 0;
    DelayTimeoutBehaviour behaviour = DelayTimeoutBehaviour::None;
    RscString<64> reason;
    EXPECT_TRUE(delaying->ShouldDelayPlcStart(timeout, behaviour, reason));
    EXPECT_EQ(1500u, timeout);
    EXPECT_EQ(DelayTimeoutBehaviour::Suspend, behaviour);
    EXPECT_EQ("waiting for the drive", reason.ToString());

    auto neutral = ServiceManager::GetService<IPlcConditionService, PlcConditionServiceProxyFactory>("N");
    EXPECT_EQ(PlcOperationConstraint::None, neutral->GetPlcOperationConstraints());
    bool fatal = true;
    EXPECT_FALSE(neutral->ShouldBlockPlcLoad(fatal, reason));
    PlcStartKind kind = PlcStartKind::Cold;
    EXPECT_FALSE(neutral->ShouldSuspendPlcStart(fatal, kind, reason));
    EXPECT_EQ(PlcStartKind::None, kind);
    EXPECT_FALSE(fatal);
    EXPECT_FALSE(neutral->ShouldDelayPlcStart(timeout, behaviour, reason));
    EXPECT_TRUE(neutral->IsPlcStartDelayContinuing(true));
}

TEST_F(PlcDomainProxySystemTest, StoppingReachesTheOtherProcessPublicEventFirst)
{
    plcShared.InitializeProxyComponentServices({"P"});
    DualDomain<PlcDomain>::GetInstance().GetForeground().OnPlcStopping(PlcStopReason::SystemShutdown);
    EXPECT_EQ("exit 0", child->Terminate()) << child->GetErrors();
    EXPECT_NE(std::string::npos, child->GetOutput().find("public stopping\ninternal stopping 3\n")) << child->GetOutput();
    child.reset();
}

} // namespace Kiv::Plc::Commons::Tests
