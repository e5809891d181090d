#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Nm/GenericPayload.hpp"
#include "Kiv/System/Nm/LongStringPayloadField.hpp"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace Kiv::System::NmPayload
{

// Long texts (LongStringPayloadField) in payloads whose format string names
// each piece: the format string holds at most 511 bytes, so a text is cut
// (PayloadText::Cut: at a character boundary, marked) to the pieces whose
// placeholders still fit, instead of making the payload fail.
class LongTextFields
{
public:
    static constexpr std::size_t MaxFormatLength = 511;

    // The text, cut so that the placeholders of its pieces, the first piece
    // at firstPieceFieldIndex, add at most MaxFormatLength - usedLength bytes.
    static String CutToPlaceholders(const String& text, std::uint32_t firstPieceFieldIndex, std::size_t usedLength);

    // Two long texts one after the other (the second's count field right
    // after the first's pieces), cut so that both sets of placeholders and
    // usedLength fit; the longer text gives way first.
    static std::pair<String, String> CutPairToPlaceholders(
        const String& first, const String& second, std::uint32_t firstPieceFieldIndex, std::size_t usedLength);

    // Reading: declares the pieces that the received count field names.
    // InvalidCastException for a count of another type than Uint32;
    // InvalidOperationException when fewer fields were received.
    static void AddReceivedPieces(Nm::GenericPayload& payload, Nm::LongStringPayloadField& field);
};

} // namespace Kiv::System::NmPayload
