// Whether the system watchdog or the start/stop switch holds the PLC, asked
// through the PLC domain proxy of stand-in services until the watchdog and the
// device HMI publish their own.
#include "Kiv/Hardware/DeviceHmi/Services/Internal/ISwitchesService.hpp"
#include "Kiv/Hardware/DeviceHmi/Services/Internal/SwitchesServiceProxyFactory.hpp"
#include "Kiv/Hardware/DeviceHmi/Services/Internal/SwitchesServiceStub.hpp"
#include "Kiv/Plc/Commons/Domain/PlcDomainProxy.hpp"
#include "Kiv/System/Rsc/RscManager.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"
#include "Kiv/System/Rsc/Services/RscServiceFactoryBase.hpp"
#include "Kiv/System/Rsc/Tests/RscManagerTestSupport.hpp"
#include "Kiv/System/Watchdog/Services/Internal/IWatchdogInfoService.hpp"
#include "Kiv/System/Watchdog/Services/Internal/WatchdogInfoServiceProxyFactory.hpp"
#include "Kiv/System/Watchdog/Services/Internal/WatchdogInfoServiceStub.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace Kiv::Plc::Commons::Tests
{

using Kiv::Hardware::DeviceHmi::Services::Internal::ISwitchesService;
using Kiv::Hardware::DeviceHmi::Services::Internal::StartStopSwitchState;
using Kiv::Plc::Commons::Domain::PlcDomainProxy;
using Kiv::Plc::Commons::Domain::PlcStartKind;
using Kiv::System::Rsc::RscManager;
using Kiv::System::Rsc::ServiceManager;
using Kiv::System::Watchdog::Services::Internal::IWatchdogInfoService;

namespace
{

// What the stand-ins answer.
std::atomic<std::int32_t> watchdogStatus{0};
std::atomic<StartStopSwitchState> switchState{StartStopSwitchState::Run};

class StandInWatchdogInfo : public IWatchdogInfoService
{
public:
    Kiv::System::Watchdog::Services::Internal::WatchdogStatusInfo GetWatchdogStatusInfo(
        std::uint32_t& rebootCount) override
    {
        rebootCount = 0x55;
        return static_cast<Kiv::System::Watchdog::Services::Internal::WatchdogStatusInfo>(watchdogStatus.load());
    }
    void QuitWatchdog() override {}
};

class StandInSwitches : public ISwitchesService
{
public:
    bool HasStartStopSwitch() override { return true; }
    StartStopSwitchState GetStartStopSwitch() override { return switchState.load(); }
};

template <class TService, class TImpl, class TStub>
class StandInFactory : public Kiv::System::Rsc::Services::RscServiceFactoryBase
{
public:
    StandInFactory() : RscServiceFactoryBase("Kiv", false) {}
    TService* CreateServiceImpl(const char*, Kiv::System::Rsc::Services::IRscAuthorizator*) override { return new TImpl(); }
    Kiv::System::Rsc::Services::IRscServiceStub* CreateServiceStub(
        const char*, Kiv::System::Rsc::Services::IRscAuthorizator*) override
    {
        return new TStub(std::unique_ptr<TService>(new TImpl()));
    }
};

StandInFactory<IWatchdogInfoService, StandInWatchdogInfo, Kiv::System::Watchdog::Services::Internal::WatchdogInfoServiceStub>
    watchdogFactory;
StandInFactory<ISwitchesService, StandInSwitches, Kiv::Hardware::DeviceHmi::Services::Internal::SwitchesServiceStub>
    switchesFactory;

} // namespace

class PlcHoldQueriesTest : public Kiv::System::Rsc::Tests::RscManagerTestBase
{
protected:
    void SetUp() override
    {
        RscManagerTestBase::SetUp();
        RscManager::CreateInstance(String(Kiv::System::Rsc::Tests::UniqueRscName("plc-hold")), 0, this->settingsPath, true);
        PlcDomainProxy::CreateInstance();
    }
    void TearDown() override
    {
        PlcDomainProxy::DisposeInstance();
        RscManagerTestBase::TearDown();
    }
    void PublishStandIns()
    {
        ServiceManager::PublishService("Kiv",
            Kiv::System::Watchdog::Services::Internal::WatchdogInfoServiceProxyFactory::GetInstance().GetServiceName(),
            watchdogFactory);
        ServiceManager::PublishService("Kiv",
            Kiv::Hardware::DeviceHmi::Services::Internal::SwitchesServiceProxyFactory::GetInstance().GetServiceName(),
            switchesFactory);
    }
};

TEST_F(PlcHoldQueriesTest, WatchdogStatusAboveOneAndSwitchOutOfRunHoldThePlc)
{
    PublishStandIns();
    PlcDomainProxy& proxy = PlcDomainProxy::GetInstance();
    proxy.SubscribeServices(true);

    watchdogStatus = 2;
    bool first = true;
    bool second = true;
    EXPECT_TRUE(proxy.IsPlcSuspendedBySystemWatchdog(first, second));
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    watchdogStatus = 1;
    PlcStartKind kind = PlcStartKind::Warm;
    EXPECT_FALSE(proxy.IsPlcSuspendedBySystemWatchdog(kind));
    EXPECT_EQ(PlcStartKind::None, kind);

    switchState = StartStopSwitchState::Run;
    EXPECT_FALSE(proxy.IsPlcSuspendedBySwitch());
    EXPECT_FALSE(this->WasLogged("IsPlcSuspendedBySwitch() return true"));
    switchState = StartStopSwitchState::Stop;
    EXPECT_TRUE(proxy.IsPlcSuspendedBySwitch());
    EXPECT_TRUE(this->WasLogged("IsPlcSuspendedBySwitch() return true"));
}

TEST_F(PlcHoldQueriesTest, WithoutTheServicesNothingHoldsThePlc)
{
    PlcDomainProxy& proxy = PlcDomainProxy::GetInstance();
    proxy.SubscribeServices(true);
    bool first = true;
    bool second = true;
    EXPECT_FALSE(proxy.IsPlcSuspendedBySystemWatchdog(first, second));
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_FALSE(proxy.IsPlcSuspendedBySwitch());
}

} // namespace Kiv::Plc::Commons::Tests
