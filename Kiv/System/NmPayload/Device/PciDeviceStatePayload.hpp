#pragma once

#include "Kiv/System/NmPayload/Device/DeviceStates.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"

namespace Kiv::System::NmPayload::Device
{

// The state of the extension modules changed ("Kiv.Device.Interface.ExtensionModulesState").
class PciDeviceStatePayload : public FieldsPayload<PciDeviceStatePayload, PciDeviceState>
{
public:
    explicit PciDeviceStatePayload(PciDeviceState state) : FieldsPayload("Extension device status: {}", state) {}
    explicit PciDeviceStatePayload(const Nm::Notification& notification) : FieldsPayload(notification) {}

    PciDeviceState GetState() const { return Get<0>(); }
};

} // namespace Kiv::System::NmPayload::Device
