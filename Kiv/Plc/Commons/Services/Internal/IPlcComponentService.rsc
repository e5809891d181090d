# The life cycle of a PLC component of another process, driven by the PLC
# manager. Published under the component's full name. Internal: served only to
# the system's own processes.
service Kiv::Plc::Commons::Services::Internal::IPlcComponentService
provider ""
include "Kiv/Plc/Commons/Domain/DcgResult.hpp"
include "Kiv/Plc/Commons/Domain/PlcStartKind.hpp"
scalar Kiv::Plc::Commons::Domain::PlcStartKind

method Kiv::Plc::Commons::Domain::DcgResult LoadPlc(in bool isChanging)
method Kiv::Plc::Commons::Domain::DcgResult SetupPlc(in bool isChanging, in Kiv::Plc::Commons::Domain::PlcStartKind startKind)
method void StartPlc(in Kiv::Plc::Commons::Domain::PlcStartKind startKind)
method void StopPlc()
method void ResetPlc(in bool isChanging, in bool secondFlag)
method void UnloadPlc(in bool isChanging, in bool secondFlag)
