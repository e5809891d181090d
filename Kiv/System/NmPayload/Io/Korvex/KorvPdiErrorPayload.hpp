#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"

#include <cstdint>

namespace Kiv::System::NmPayload::Io::Korvex
{

// A parameterization write to a local-bus device was answered with an error
// ("Kiv.Io.Korvex.Parameterization.Error"); field 0 is the finished text.
class KorvPdiErrorPayload : public FieldsPayload<KorvPdiErrorPayload, std::uint16_t, std::uint8_t, std::uint16_t,
                                std::uint8_t, std::uint16_t, std::uint16_t>
{
public:
    KorvPdiErrorPayload(std::uint16_t slot, std::uint8_t subSlot, std::uint16_t index, std::uint8_t subIndex,
        std::uint16_t errorCode, std::uint16_t addInfo)
        : FieldsPayload(String::Format("Korvex Parameterization {0}: Write return ErrorCode=0x{1:04x}, "
                                       "AddInfo=0x{2:04x} with {3}",
                            KorvSlotToString(slot, subSlot), errorCode, addInfo, KorvIndexToString(index, subIndex)),
              slot, subSlot, index, subIndex, errorCode, addInfo)
    {
    }
    KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(KorvPdiErrorPayload, std::uint16_t, std::uint8_t, std::uint16_t, std::uint8_t,
        std::uint16_t, std::uint16_t)
    explicit KorvPdiErrorPayload(const Nm::Notification& notification) : FieldsPayload(notification) {}

    static String KorvSlotToString(std::uint16_t slot, std::uint8_t subSlot)
    {
        String text = String::Format("Slot {0:d}", slot);
        return subSlot == 0 ? text : String(text.GetStdString() + String::Format(", Subslot {0:d}", subSlot).GetStdString());
    }
    static String KorvIndexToString(std::uint16_t index, std::uint8_t subIndex)
    {
        String text = String::Format("Index=0x{0:04x}", index);
        return subIndex == 0 ? text
                             : String(text.GetStdString() + String::Format(", Subindex=0x{0:02x}", subIndex).GetStdString());
    }

    std::uint16_t GetSlot() const { return Get<0>(); }
    std::uint8_t GetSubSlot() const { return Get<1>(); }
    std::uint16_t GetIndex() const { return Get<2>(); }
    std::uint8_t GetSubIndex() const { return Get<3>(); }
    std::uint16_t GetErrorCode() const { return Get<4>(); }
    std::uint16_t GetAddInfo() const { return Get<5>(); }
};

} // namespace Kiv::System::NmPayload::Io::Korvex
