#include "Kiv/Plc/Commons/Internal/Gds/StringConverter.hpp"

#include "Kiv/System/Commons/Encoding/Utf16.hpp"

namespace Kiv::Plc::Commons::Internal::Gds
{

using Kiv::System::Commons::Encoding::EncodingResult;
using Kiv::System::Commons::Encoding::Utf16;

namespace
{
// The shared converter answers an empty source with NoConversion and every
// stop before the end with Partial; a null pointer cannot convert anything.
StringConverter::Result MapResult(EncodingResult result)
{
    return result == EncodingResult::Success || result == EncodingResult::NoConversion ? std::codecvt_base::ok
                                                                                        : std::codecvt_base::partial;
}
} // namespace

StringConverter::Result StringConverter::ConvertFromUtf8ToUtf16(const char* source, std::uint16_t sourceLength,
    char16_t* destination, std::uint16_t destinationCapacity, std::uint16_t& length)
{
    std::uint32_t written = 0;
    const EncodingResult result =
        Utf16::ConvertFromUtf8(source, sourceLength, destination, destinationCapacity, written);
    length = static_cast<std::uint16_t>(written);
    return MapResult(result);
}

StringConverter::Result StringConverter::ConvertFromUtf16ToUtf8(const char16_t* source, std::uint16_t sourceLength,
    char* destination, std::uint16_t destinationCapacity, std::uint16_t& length)
{
    std::uint32_t written = 0;
    const EncodingResult result = Utf16::ConvertToUtf8(source, sourceLength, destination, destinationCapacity, written);
    length = static_cast<std::uint16_t>(written);
    return MapResult(result);
}

} // namespace Kiv::Plc::Commons::Internal::Gds
