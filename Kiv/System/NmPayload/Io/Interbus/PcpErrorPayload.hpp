#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"

#include <cstdint>

namespace Kiv::System::NmPayload::Io::Interbus
{

// A PCP service to an INTERBUS device returned an error
// ("Kiv.Io.Interbus.Parameterization.Error"); field 0 is the finished text.
class PcpErrorPayload : public FieldsPayload<PcpErrorPayload, std::uint16_t, std::uint8_t, std::uint16_t,
                            std::uint8_t, std::uint16_t, std::uint16_t>
{
public:
    PcpErrorPayload(std::uint16_t msgCode, std::uint8_t cr, std::uint16_t index, std::uint8_t subIndex,
        std::uint16_t errorCode, std::uint16_t addInfo)
        : FieldsPayload(String::Format("Interbus Parameterization CR {0:d}: Service 0x{1:04x} return "
                                       "ErrorCode=0x{2:04x}, AddInfo=0x{3:04x}{4}",
                            cr, msgCode, errorCode, addInfo, IndexText(index, subIndex)),
              msgCode, cr, index, subIndex, errorCode, addInfo)
    {
    }
    KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(PcpErrorPayload, std::uint16_t, std::uint8_t, std::uint16_t, std::uint8_t,
        std::uint16_t, std::uint16_t)
    explicit PcpErrorPayload(const Nm::Notification& notification) : FieldsPayload(notification) {}

    String PcpIndexToString(std::uint16_t index, std::uint8_t subIndex) const { return IndexText(index, subIndex); }

    std::uint16_t GetMsgCode() const { return Get<0>(); }
    std::uint8_t GetCr() const { return Get<1>(); }
    std::uint16_t GetIndex() const { return Get<2>(); }
    std::uint8_t GetSubIndex() const { return Get<3>(); }
    std::uint16_t GetErrorCode() const { return Get<4>(); }
    std::uint16_t GetAddInfo() const { return Get<5>(); }

private:
    static String IndexText(std::uint16_t index, std::uint8_t subIndex)
    {
        if (index == 0)
        {
            return String();
        }
        String text = String::Format(" with Index=0x{0:04x}", index);
        return subIndex == 0 ? text
                             : String(text.GetStdString() + String::Format(", Subindex=0x{0:02x}", subIndex).GetStdString());
    }
};

} // namespace Kiv::System::NmPayload::Io::Interbus
