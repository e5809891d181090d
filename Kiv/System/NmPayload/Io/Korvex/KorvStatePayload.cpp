#include "Kiv/System/NmPayload/Io/Korvex/KorvStatePayload.hpp"

#include "Kiv/System/NmPayload/Io/StateBits.hpp"

namespace Kiv::System::NmPayload::Io::Korvex
{

String KorvStatePayload::KorvStateToString(std::uint16_t state)
{
    static constexpr StateBit Run[] = {{0x0020, "RUN"}, {0x0040, "ACT"}, {0x0080, "RDY"}};
    static constexpr StateBit Fault[] = {
        {0x0008, " CTRL FAIL"}, {0x0004, " BUS FAIL"}, {0x0002, " PF"}, {0x0001, " PW"}, {0x0100, " BD"}};
    return String(std::string(FirstSetBit(state, Run)) + FirstSetBit(state, Fault) +
                  String::Format(" (0x{0:04x})", state).GetStdString());
}

String KorvStatePayload::KorvParaToString(std::uint16_t errorCode, std::uint16_t addInfo)
{
    if (errorCode == 0 && addInfo == 0)
    {
        return String();
    }
    return String::Format(", ErrorCode=0x{0:04x}, AddInfo=0x{1:04x}", errorCode, addInfo);
}

} // namespace Kiv::System::NmPayload::Io::Korvex
