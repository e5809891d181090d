#include "Kiv/System/NmPayload/Io/Korvex/KorvDeviceDiagPayload.hpp"

#include "Kiv/System/NmPayload/PayloadText.hpp"

namespace Kiv::System::NmPayload::Io::Korvex
{

namespace
{

String PrioPrefix(std::uint8_t prio)
{
    switch (prio)
    {
    case 0x01: return "Active Error:";
    case 0x02: return "Active Warning:";
    case 0x81: return "Inactive Error:";
    case 0x82: return "Inactive Warning:";
    case 0x83: return "Information:";
    default: return String::Format("Received unknown prio 0x{0:02x}:", prio);
    }
}

} // namespace

KorvDeviceDiagPayload::KorvDeviceDiagPayload(std::uint16_t slot, std::uint8_t prio, std::uint16_t consNo,
    std::uint16_t errorCode, std::uint32_t addValue, std::uint8_t subModNo, std::uint8_t channel,
    const String& funcGroup, const String& errText)
    : FieldsPayload(String::Format("Korvex Slot {0:d}: {1}", slot,
                        KorvDeviceIndToString(prio, errorCode, addValue, subModNo, channel,
                            PayloadText::EscapeBraces(funcGroup), PayloadText::EscapeBraces(errText))),
          slot, prio, consNo, errorCode, addValue, subModNo, channel, funcGroup, errText)
{
}

String KorvDeviceDiagPayload::KorvDeviceIndToString(std::uint8_t prio, std::uint16_t errorCode,
    std::uint32_t addValue, std::uint8_t subModNo, std::uint8_t channel, const String& funcGroup,
    const String& errText)
{
    std::string text = PrioPrefix(prio).GetStdString();
    text += String::Format(" ErrorCode=0x{0:04x}", errorCode).GetStdString();
    if (addValue != 0)
    {
        text += String::Format(", AddValue=0x{0:08x}", addValue).GetStdString();
    }
    const bool showChannel = channel >= 1 && channel <= 254;
    if (subModNo != 0 || showChannel || !funcGroup.IsEmpty())
    {
        text += " at";
        const char* separator = "";
        if (subModNo != 0)
        {
            text += String::Format("{0} SubModulNo={1:d}", separator, subModNo).GetStdString();
            separator = ",";
        }
        if (!funcGroup.IsEmpty())
        {
            text += String::Format("{0} FunctionGroup={1}", separator, funcGroup).GetStdString();
            separator = ",";
        }
        if (showChannel)
        {
            text += String::Format("{0} Channel={1:d}", separator, channel).GetStdString();
        }
    }
    if (!errText.IsEmpty())
    {
        text += "\n" + errText.GetStdString();
    }
    return String(std::move(text));
}

} // namespace Kiv::System::NmPayload::Io::Korvex
