#pragma once

#include "Kiv/System/NmPayload/Acf/SystemManagerState.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"

namespace Kiv::System::NmPayload::Acf
{

// The system manager's state changed ("Kiv.System.Acf.SystemManager.StateChanged"),
// and whether errors or warnings occurred on the way.
class SystemManagerStatePayload : public FieldsPayload<SystemManagerStatePayload, SystemManagerState, bool, bool>
{
public:
    SystemManagerStatePayload(SystemManagerState state, bool error, bool warning)
        : FieldsPayload("SystemManager state changed: {}, error={}, warning={}", state, error, warning)
    {
    }
    KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(SystemManagerStatePayload, SystemManagerState, bool, bool)
    explicit SystemManagerStatePayload(const Nm::Notification& notification) : FieldsPayload(notification) {}

    SystemManagerState GetState() const { return Get<0>(); }
    bool GetError() const { return Get<1>(); }
    bool GetWarning() const { return Get<2>(); }
};

} // namespace Kiv::System::NmPayload::Acf
