#pragma once

#include "Kiv/Plc/Commons/Domain/PlcStartKind.hpp"
#include "Kiv/Plc/Commons/Services/Internal/DelayTimeoutBehaviour.hpp"
#include "Kiv/Plc/Commons/Services/Internal/PlcOperationConstraint.hpp"
#include "Kiv/System/Rsc/Services/RscString.hpp"

#include <cstdint>

namespace Kiv::Plc::Commons::Domain
{

// A provider of conditions that may block loading or suspend or delay starting
// the PLC. A true result of a Should... check prevents (or delays) the step;
// the out arguments say why. Callers pass out arguments they have set; a
// provider is not bound to write them (PlcConditionProviderBase initialises
// them, so nothing a caller did not mean travels back).
class IPlcConditionProvider
{
public:
    using Reason = Kiv::System::Rsc::Services::RscString<64>;

    virtual Kiv::Plc::Commons::Services::Internal::PlcOperationConstraint GetPlcOperationConstraints() = 0;
    virtual bool ShouldBlockPlcLoad(bool& isFatalError, Reason& reason) = 0;
    virtual bool ShouldSuspendPlcStart(bool& isFatalError, PlcStartKind& startKind, Reason& reason) = 0;
    // timeout: milliseconds.
    virtual bool ShouldDelayPlcStart(std::uint32_t& timeout,
        Kiv::Plc::Commons::Services::Internal::DelayTimeoutBehaviour& behaviour, Reason& reason) = 0;
    virtual bool IsPlcStartDelayContinuing(bool timeoutExpired) = 0;

protected:
    // Not deleted through this interface: the provider belongs to its component.
    ~IPlcConditionProvider() = default;
};

} // namespace Kiv::Plc::Commons::Domain
