#pragma once

#include "Kiv/Plc/Commons/Services/Internal/IPlcConditionService.hpp"

namespace Kiv::System::Acf
{
class IComponent;
} // namespace Kiv::System::Acf
namespace Kiv::Plc::Commons::Domain
{
class IPlcConditionProviderComponent;
} // namespace Kiv::Plc::Commons::Domain

namespace Kiv::Plc::Commons::Services::Internal
{

// Serves the PLC conditions of one condition-provider component of this
// process. Served only to the system's own processes.
class PlcConditionServiceImpl : public IPlcConditionService
{
public:
    static constexpr const char* serviceName = "Kiv.Plc.Commons.Services.Internal.IPlcConditionService";

    // std::bad_cast when the component provides no conditions.
    explicit PlcConditionServiceImpl(Kiv::System::Acf::IComponent& component);

    PlcOperationConstraint GetPlcOperationConstraints() override;
    bool ShouldBlockPlcLoad(bool& isFatalError, Kiv::System::Rsc::Services::RscString<64>& reason) override;
    bool ShouldSuspendPlcStart(bool& isFatalError, Kiv::Plc::Commons::Domain::PlcStartKind& startKind,
        Kiv::System::Rsc::Services::RscString<64>& reason) override;
    bool ShouldDelayPlcStart(std::uint32_t& timeout, DelayTimeoutBehaviour& behaviour,
        Kiv::System::Rsc::Services::RscString<64>& reason) override;
    bool IsPlcStartDelayContinuing(bool timeoutExpired) override;

private:
    Kiv::System::Acf::IComponent& component;
    Kiv::Plc::Commons::Domain::IPlcConditionProviderComponent& providerComponent;
};

} // namespace Kiv::Plc::Commons::Services::Internal
