#pragma once

#include <cstdint>
#include <locale>

namespace Kiv::Plc::Commons::Internal::Gds
{

// UTF-8 text of the system to and from the UTF-16 content of wide static
// strings. The destination needs room for its capacity plus one character:
// the terminator is always written behind the converted text. A character is
// never split; the result is ok (0) when the whole source was converted and
// partial (1) otherwise (output full, invalid or incomplete input alike).
// Never raises.
class StringConverter
{
public:
    using Result = std::codecvt_base::result;

    static Result ConvertFromUtf8ToUtf16(const char* source, std::uint16_t sourceLength, char16_t* destination,
        std::uint16_t destinationCapacity, std::uint16_t& length);
    static Result ConvertFromUtf16ToUtf8(const char16_t* source, std::uint16_t sourceLength, char* destination,
        std::uint16_t destinationCapacity, std::uint16_t& length);
};

} // namespace Kiv::Plc::Commons::Internal::Gds
