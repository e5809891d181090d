#pragma once

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/Event.hpp"
#include "Kiv/Plc/Commons/Domain/PlcState.hpp"
#include "Kiv/Plc/Commons/Domain/PlcStopReason.hpp"
#include "Kiv/Plc/Commons/Internal/Domain/PlcManagerOperation.hpp"

namespace Kiv::Plc::Commons::Internal::Domain
{

// The PLC events that only the system's own components use. Raised by the
// process's proxy-component service on the thread that serves the call;
// subscribers register in their Initialize phase, before the PLC is loaded.
class PlcDomainProxy : public Kiv::AppDomainSingleton<PlcDomainProxy>
{
public:
    Kiv::Event<void(Kiv::Plc::Commons::Domain::PlcStopReason)> PlcStopping;
    Kiv::Event<void(Kiv::Plc::Commons::Domain::PlcStopReason)> PlcStopped;
    Kiv::Event<void()> PlcChangingData;
    Kiv::Event<void(bool)> PlcChangedData;
    // Old state, new state.
    Kiv::Event<void(Kiv::Plc::Commons::Domain::PlcState, Kiv::Plc::Commons::Domain::PlcState)> PlcStateChanged;
    Kiv::Event<void(PlcManagerOperation)> PlcManagerOperationCompleted;
};

} // namespace Kiv::Plc::Commons::Internal::Domain
