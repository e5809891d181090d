#pragma once

#include "Kiv/BasicString.hpp"

#include <cstddef>
#include <cstdint>

namespace Kiv::System::NmPayload
{

// Text helpers of the payload classes.
class PayloadText
{
public:
    // What stands at the end of a text that was cut to fit.
    static constexpr const char* CutMarker = "[...]";

    // The text with every brace doubled, so that a text from a device or a
    // sender, put into a format string, prints as it is.
    static String EscapeBraces(const String& text);

    // The text when it has at most maxLength bytes; else its beginning, ended
    // at a UTF-8 character boundary, followed by CutMarker, together at most
    // maxLength bytes. A payload that carries a text cut so still becomes text.
    static String Cut(const String& text, std::size_t maxLength);

    // The length of the placeholders "{k}" of count consecutive fields, the
    // first at field index firstFieldIndex (its placeholder number is one less).
    static std::size_t PlaceholdersLength(std::uint32_t firstFieldIndex, std::uint32_t count);

    // The longest text that count pieces of a long-string field carry.
    static std::size_t MaxLengthOfPieces(std::uint32_t count);

    // The pieces that a long-string field takes for a text (as LongStringPayloadField counts them).
    static std::uint32_t PiecesOf(const String& text);
};

} // namespace Kiv::System::NmPayload
