#pragma once

#include "Kiv/Plc/Commons/Domain/IPlcComponent.hpp"
#include "Kiv/Plc/Commons/Domain/PlcDomain.hpp"
#include "Kiv/Plc/Commons/Internal/Meta/MetaDomain.hpp"
#include "Kiv/Plc/Commons/Tests/MetaFixtures.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"

#include <memory>

// Components and the set-up of the PLC domain as its tests meet them.
namespace Kiv::Plc::Commons::Tests
{

// A PLC component with the neutral answers.
class FixturePlcComponent : public FixturePlainComponent, public Kiv::Plc::Commons::Domain::IPlcComponent
{
public:
    using FixturePlainComponent::FixturePlainComponent;
    Kiv::Plc::Commons::Domain::DcgResult LoadPlc(bool) override
    {
        return Kiv::Plc::Commons::Domain::DcgResult::CreateEmpty();
    }
    Kiv::Plc::Commons::Domain::DcgResult SetupPlc(bool, Kiv::Plc::Commons::Domain::PlcStartKind) override
    {
        return Kiv::Plc::Commons::Domain::DcgResult::CreateEmpty();
    }
    void StartPlc(Kiv::Plc::Commons::Domain::PlcStartKind) override {}
    void StopPlc() override {}
    void ResetPlc(bool, bool) override {}
    void UnloadPlc(bool, bool) override {}
};

// Both pairs of domains over their shared data, as the PLC and meta domain
// components set them up, a library and an application for components, and a
// log manager with a recorder.
class PlcDomainTestBase : public Kiv::System::Commons::Diagnostics::Logging::Tests::LoggingTest
{
protected:
    void SetUp() override
    {
        LoggingTest::SetUp();
        library = std::make_unique<FixturePlainLibrary>(Kiv::Singleton<Kiv::AppDomain>::GetInstance());
        Kiv::Plc::Commons::Domain::DualDomain<Kiv::Plc::Commons::Internal::Meta::MetaDomain>::CreateInstance(metaShared);
        CreatePlcDomain();
    }
    void TearDown() override
    {
        if (Kiv::Plc::Commons::Domain::DualDomain<Kiv::Plc::Commons::Domain::PlcDomain>::IsCreated())
        {
            Kiv::Plc::Commons::Domain::DualDomain<Kiv::Plc::Commons::Domain::PlcDomain>::DisposeInstance();
        }
        Kiv::Plc::Commons::Domain::DualDomain<Kiv::Plc::Commons::Internal::Meta::MetaDomain>::DisposeInstance();
        library.reset();
        LoggingTest::TearDown();
    }
    void CreatePlcDomain()
    {
        Kiv::Plc::Commons::Internal::Domain::PlcDomainData* shared = &plcShared;
        Kiv::Plc::Commons::Domain::DualDomain<Kiv::Plc::Commons::Domain::PlcDomain>::CreateInstance(shared);
    }
    Kiv::Plc::Commons::Domain::PlcDomain& Domain()
    {
        return Kiv::Plc::Commons::Domain::DualDomain<Kiv::Plc::Commons::Domain::PlcDomain>::GetInstance().GetForeground();
    }

    Kiv::Plc::Commons::Internal::Meta::MetaDomainData metaShared;
    Kiv::Plc::Commons::Internal::Domain::PlcDomainData plcShared;
    FixtureApplication application;
    std::unique_ptr<FixturePlainLibrary> library;
};

} // namespace Kiv::Plc::Commons::Tests
