#include "Kiv/System/NmPayload/PayloadText.hpp"

#include "Kiv/System/Nm/LongStringPayloadField.hpp"

#include <cstring>
#include <string>

namespace Kiv::System::NmPayload
{

String PayloadText::EscapeBraces(const String& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text.GetStdString())
    {
        escaped.push_back(c);
        if (c == '{' || c == '}')
        {
            escaped.push_back(c);
        }
    }
    return String(std::move(escaped));
}

String PayloadText::Cut(const String& text, std::size_t maxLength)
{
    if (text.size() <= maxLength)
    {
        return text;
    }
    const std::size_t markerLength = std::strlen(CutMarker);
    if (maxLength < markerLength)
    {
        return String();
    }
    std::size_t end = maxLength - markerLength;
    // Back to the first byte of a character: UTF-8 continuation bytes are 10xxxxxx.
    const std::string& bytes = text.GetStdString();
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
    {
        --end;
    }
    return String(bytes.substr(0, end) + CutMarker);
}

std::size_t PayloadText::PlaceholdersLength(std::uint32_t firstFieldIndex, std::uint32_t count)
{
    std::size_t length = 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        length += std::to_string(firstFieldIndex + i - 1).size() + 2;
    }
    return length;
}

std::size_t PayloadText::MaxLengthOfPieces(std::uint32_t count)
{
    return count == 0 ? 0 : static_cast<std::size_t>(count) * Nm::LongStringPayloadField::MaxPieceLength - 1;
}

std::uint32_t PayloadText::PiecesOf(const String& text)
{
    return Nm::LongStringPayloadField::GetNumberOfFieldForString(text);
}

} // namespace Kiv::System::NmPayload
