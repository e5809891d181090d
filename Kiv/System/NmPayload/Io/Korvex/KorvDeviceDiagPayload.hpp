#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"

#include <cstdint>

namespace Kiv::System::NmPayload::Io::Korvex
{

// A diagnosis message of a device on the local bus ("Kiv.Io.Korvex.Device.Error",
// ".Warning", ".Info"). Field 0 is the finished text; the function group and
// the error text come from the device and print as they are, braces included.
class KorvDeviceDiagPayload
    : public FieldsPayload<KorvDeviceDiagPayload, std::uint16_t, std::uint8_t, std::uint16_t, std::uint16_t,
          std::uint32_t, std::uint8_t, std::uint8_t, String, String>
{
public:
    KorvDeviceDiagPayload(std::uint16_t slot, std::uint8_t prio, std::uint16_t consNo, std::uint16_t errorCode,
        std::uint32_t addValue, std::uint8_t subModNo, std::uint8_t channel, const String& funcGroup,
        const String& errText);
    KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(KorvDeviceDiagPayload, std::uint16_t, std::uint8_t, std::uint16_t, std::uint16_t,
        std::uint32_t, std::uint8_t, std::uint8_t, String, String)
    explicit KorvDeviceDiagPayload(const Nm::Notification& notification) : FieldsPayload(notification) {}

    static String KorvDeviceIndToString(std::uint8_t prio, std::uint16_t errorCode, std::uint32_t addValue,
        std::uint8_t subModNo, std::uint8_t channel, const String& funcGroup, const String& errText);

    std::uint16_t GetSlot() const { return Get<0>(); }
    std::uint8_t GetPrio() const { return Get<1>(); }
    std::uint16_t GetConsNo() const { return Get<2>(); }
    std::uint16_t GetErrorCode() const { return Get<3>(); }
    std::uint32_t GetAddValue() const { return Get<4>(); }
    std::uint8_t GetSubModNo() const { return Get<5>(); }
    std::uint8_t GetChannel() const { return Get<6>(); }
    String GetFuncGroup() const { return Get<7>(); }
    String GetErrText() const { return Get<8>(); }
};

} // namespace Kiv::System::NmPayload::Io::Korvex
