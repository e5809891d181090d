#include "Kiv/System/NmPayload/Io/Interbus/StatePayload.hpp"

#include "Kiv/System/NmPayload/Io/StateBits.hpp"

namespace Kiv::System::NmPayload::Io::Interbus
{

String StatePayload::IbStateToString(std::uint16_t state)
{
    static constexpr StateBit Run[] = {{0x0020, "RUN"}, {0x0040, "ACT"}, {0x0080, "RDY"}};
    static constexpr StateBit Detect[] = {{0x0010, " DETECT"}};
    static constexpr StateBit Fault[] = {{0x0008, " CTRL FAIL"}, {0x0004, " BUS FAIL"}, {0x0002, " PF"},
        {0x0001, " USER FAIL"}, {0x2000, " WARN"}, {0x4000, " QUALITY"}};
    return String(std::string(FirstSetBit(state, Run)) + FirstSetBit(state, Detect) + FirstSetBit(state, Fault) +
                  String::Format(" (0x{0:04x})", state).GetStdString());
}

String StatePayload::IbParaToString(std::uint16_t state, std::uint16_t errorCode, std::uint16_t addInfo)
{
    if ((state & 0x0004) != 0)
    {
        return BusErrorToString(errorCode, addInfo);
    }
    if ((state & 0x0002) != 0)
    {
        return String::Format(", DEV {0}.{1}, ErrorCode=0x{2:04x}", errorCode >> 8, errorCode & 0xFF, addInfo);
    }
    if (errorCode != 0 || addInfo != 0)
    {
        return String::Format(", ErrorCode=0x{0:04x}, AddInfo=0x{1:04x}", errorCode, addInfo);
    }
    return String();
}

String StatePayload::BusErrorToString(std::uint16_t errorCode, std::uint16_t addInfo)
{
    if (addInfo == 0)
    {
        return String::Format(", BUS ErrorCode=0x{0:04x}", errorCode);
    }
    const unsigned int low = (errorCode & 0x80) != 0 ? 0u : static_cast<unsigned int>(errorCode & 0xFF);
    return String::Format(", {0} {1}.{2}, ErrorCode=0x{3:04x}", DecodeErrorType(addInfo), errorCode >> 8, low, addInfo);
}

String StatePayload::DecodeErrorType(std::uint16_t code)
{
    if ((code & 0xFE00) != 0x0C00)
    {
        return "BUS";
    }
    if ((code & 0x0080) != 0)
    {
        return (code & 0x0040) != 0 ? "OUT2" : "OUT1";
    }
    if ((code & 0x0040) != 0)
    {
        return "DEV";
    }
    return (code >> 8) == 0x0C ? "RBUS" : "LBUS";
}

} // namespace Kiv::System::NmPayload::Io::Interbus
