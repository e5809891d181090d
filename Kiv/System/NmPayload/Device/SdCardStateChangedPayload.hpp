#pragma once

#include "Kiv/System/NmPayload/FieldsPayload.hpp"

#include <cstdint>

namespace Kiv::System::NmPayload::Device
{

// An SD card was inserted (state true) or removed ("Kiv.Device.Interface.SdCardStateChanged").
class SdCardStateChangedPayload : public FieldsPayload<SdCardStateChangedPayload, std::uint32_t, bool>
{
public:
    SdCardStateChangedPayload(std::uint32_t sdCardId, bool state)
        : FieldsPayload("sd card state changed: sdCardId {}, state {}", sdCardId, state)
    {
    }
    KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(SdCardStateChangedPayload, std::uint32_t, bool)
    explicit SdCardStateChangedPayload(const Nm::Notification& notification) : FieldsPayload(notification) {}

    std::uint32_t GetSdCardId() const { return Get<0>(); }
    bool GetState() const { return Get<1>(); }
};

} // namespace Kiv::System::NmPayload::Device
