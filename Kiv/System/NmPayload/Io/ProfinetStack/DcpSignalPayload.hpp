#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"
#include "Kiv/System/NmPayload/Io/ProfinetStack/PnStationType.hpp"

namespace Kiv::System::NmPayload::Io::ProfinetStack
{

// The DCP identification signal was switched on or off for a station ("<component>.DcpSignal").
class DcpSignalPayload : public FieldsPayload<DcpSignalPayload, bool, String, PnStationType>
{
public:
    DcpSignalPayload(bool enabled, const String& componentName, PnStationType stationType)
        : FieldsPayload("DCP signal: {1} ({2}), Enabled={0}", enabled, componentName, stationType)
    {
    }
    KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(DcpSignalPayload, bool, const char*, PnStationType)
    explicit DcpSignalPayload(const Nm::Notification& notification) : FieldsPayload(notification) {}

    bool IsEnabled() const { return Get<0>(); }
    String GetComponentName() const { return Get<1>(); }
    PnStationType GetStationType() const { return Get<2>(); }
};

} // namespace Kiv::System::NmPayload::Io::ProfinetStack
