#pragma once

#include "Kiv/Plc/Commons/Domain/DcgResult.hpp"
#include "Kiv/Plc/Commons/Domain/PlcStartKind.hpp"

namespace Kiv::Plc::Commons::Domain
{

// A component that follows the PLC life cycle. isChanging: the step belongs
// to a download change, so the component works on the background copy of its
// data and leaves the running foreground alone. The second flag of ResetPlc
// and UnloadPlc belongs to the PLC manager and is passed through unchanged.
class IPlcComponent
{
public:
    virtual ~IPlcComponent() = default;

    virtual DcgResult LoadPlc(bool isChanging) = 0;
    virtual DcgResult SetupPlc(bool isChanging, PlcStartKind startKind) = 0;
    virtual void StartPlc(PlcStartKind startKind) = 0;
    virtual void StopPlc() = 0;
    virtual void ResetPlc(bool isChanging, bool secondFlag) = 0;
    virtual void UnloadPlc(bool isChanging, bool secondFlag) = 0;
};

} // namespace Kiv::Plc::Commons::Domain
