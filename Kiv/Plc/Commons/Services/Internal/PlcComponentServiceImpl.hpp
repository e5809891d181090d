#pragma once

#include "Kiv/Plc/Commons/Services/Internal/IPlcComponentService.hpp"

namespace Kiv::System::Acf
{
class IComponent;
} // namespace Kiv::System::Acf
namespace Kiv::Plc::Commons::Domain
{
class IPlcComponent;
} // namespace Kiv::Plc::Commons::Domain

namespace Kiv::Plc::Commons::Services::Internal
{

// Serves the life cycle of one PLC component of this process to the PLC
// manager of another. Served only to the system's own processes.
class PlcComponentServiceImpl : public IPlcComponentService
{
public:
    static constexpr const char* serviceName = "Kiv.Plc.Commons.Services.Internal.IPlcComponentService";

    explicit PlcComponentServiceImpl(Kiv::System::Acf::IComponent& component) : component(component) {}

    Kiv::Plc::Commons::Domain::DcgResult LoadPlc(bool isChanging) override;
    Kiv::Plc::Commons::Domain::DcgResult SetupPlc(bool isChanging, Kiv::Plc::Commons::Domain::PlcStartKind startKind) override;
    void StartPlc(Kiv::Plc::Commons::Domain::PlcStartKind startKind) override;
    void StopPlc() override;
    void ResetPlc(bool isChanging, bool secondFlag) override;
    void UnloadPlc(bool isChanging, bool secondFlag) override;

private:
    Kiv::Plc::Commons::Domain::IPlcComponent& Get(const char* methodName);

    Kiv::System::Acf::IComponent& component;
};

} // namespace Kiv::Plc::Commons::Services::Internal
