# The PLC conditions of a condition-provider component of another process.
# Published under the component's full name. Internal: served only to the
# system's own processes.
service Kiv::Plc::Commons::Services::Internal::IPlcConditionService
provider ""
include "Kiv/Plc/Commons/Domain/PlcStartKind.hpp"
include "Kiv/Plc/Commons/Services/Internal/DelayTimeoutBehaviour.hpp"
include "Kiv/Plc/Commons/Services/Internal/PlcOperationConstraint.hpp"
scalar Kiv::Plc::Commons::Domain::PlcStartKind DelayTimeoutBehaviour PlcOperationConstraint

method PlcOperationConstraint GetPlcOperationConstraints()
method bool ShouldBlockPlcLoad(out bool isFatalError, out RscString<64> reason)
method bool ShouldSuspendPlcStart(out bool isFatalError, out Kiv::Plc::Commons::Domain::PlcStartKind startKind, out RscString<64> reason)
method bool ShouldDelayPlcStart(out uint32_t timeout, out DelayTimeoutBehaviour behaviour, out RscString<64> reason)
method bool IsPlcStartDelayContinuing(in bool timeoutExpired)
