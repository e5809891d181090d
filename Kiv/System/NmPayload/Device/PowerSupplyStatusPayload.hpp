#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/NmPayload/Device/DeviceStates.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"

namespace Kiv::System::NmPayload::Device
{

// The status of one power-supply input changed
// ("Kiv.Device.Interface.PowerSupplyStatus.Changed" / ".Warning").
class PowerSupplyStatusPayload : public FieldsPayload<PowerSupplyStatusPayload, PowerSupplySource, PowerSupplyStatus>
{
public:
    PowerSupplyStatusPayload(PowerSupplySource source, PowerSupplyStatus status)
        : FieldsPayload(GetFormatString(), source, status)
    {
    }
    KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(PowerSupplyStatusPayload, PowerSupplySource, PowerSupplyStatus)
    explicit PowerSupplyStatusPayload(const Nm::Notification& notification) : FieldsPayload(notification) {}

    static String GetFormatString() { return "Status of power supply {0} changed to {1}"; }

    PowerSupplySource GetSource() const { return Get<0>(); }
    PowerSupplyStatus GetStatus() const { return Get<1>(); }
};

} // namespace Kiv::System::NmPayload::Device
