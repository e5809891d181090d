# The PLC events of the PLC manager, delivered to each process that runs a PLC
# domain proxy component; published under that component's full name.
# Internal: served only to the system's own processes.
service Kiv::Plc::Commons::Services::Internal::IPlcDomainProxyComponentService
provider ""
include "Kiv/Plc/Commons/Domain/PlcStartKind.hpp"
include "Kiv/Plc/Commons/Domain/PlcState.hpp"
include "Kiv/Plc/Commons/Domain/PlcStopReason.hpp"
include "Kiv/Plc/Commons/Internal/Domain/PlcManagerOperation.hpp"
scalar Kiv::Plc::Commons::Domain::PlcStartKind Kiv::Plc::Commons::Domain::PlcStopReason Kiv::Plc::Commons::Domain::PlcState Kiv::Plc::Commons::Internal::Domain::PlcManagerOperation

method void OnPlcLoading()
method void OnPlcLoaded()
method void OnPlcStarting(in Kiv::Plc::Commons::Domain::PlcStartKind startKind)
method void OnPlcStarted()
method void OnPlcStopping(in Kiv::Plc::Commons::Domain::PlcStopReason reason)
method void OnPlcStopped(in Kiv::Plc::Commons::Domain::PlcStopReason reason)
method void OnPlcUnloading(in bool flag)
method void OnPlcUnloaded(in bool flag)
method void OnPlcChanging()
method void OnPlcChanged(in bool flag)
method void OnPlcChangingData()
method void OnPlcChangedData(in bool flag)
method void OnPlcStateChanged(in Kiv::Plc::Commons::Domain::PlcState oldState, in Kiv::Plc::Commons::Domain::PlcState newState)
method void OnPlcManagerOperationCompleted(in Kiv::Plc::Commons::Internal::Domain::PlcManagerOperation operation)
