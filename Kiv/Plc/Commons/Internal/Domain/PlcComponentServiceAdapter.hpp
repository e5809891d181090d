#pragma once

#include "Kiv/Plc/Commons/Domain/IPlcComponent.hpp"

#include <memory>

namespace Kiv::Plc::Commons::Services::Internal
{
class IPlcComponentService;
} // namespace Kiv::Plc::Commons::Services::Internal

namespace Kiv::Plc::Commons::Internal::Domain
{

// A PLC component of another process, driven through its component service;
// results and errors of the remote side come back unchanged.
class PlcComponentServiceAdapter : public Kiv::Plc::Commons::Domain::IPlcComponent
{
public:
    explicit PlcComponentServiceAdapter(
        std::shared_ptr<Kiv::Plc::Commons::Services::Internal::IPlcComponentService> service);

    Kiv::Plc::Commons::Domain::DcgResult LoadPlc(bool isChanging) override;
    Kiv::Plc::Commons::Domain::DcgResult SetupPlc(bool isChanging, Kiv::Plc::Commons::Domain::PlcStartKind startKind) override;
    void StartPlc(Kiv::Plc::Commons::Domain::PlcStartKind startKind) override;
    void StopPlc() override;
    void ResetPlc(bool isChanging, bool secondFlag) override;
    void UnloadPlc(bool isChanging, bool secondFlag) override;

private:
    std::shared_ptr<Kiv::Plc::Commons::Services::Internal::IPlcComponentService> service;
};

} // namespace Kiv::Plc::Commons::Internal::Domain
