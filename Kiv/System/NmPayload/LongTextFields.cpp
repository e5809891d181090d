#include "Kiv/System/NmPayload/LongTextFields.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/NmPayload/PayloadText.hpp"

#include <algorithm>

namespace Kiv::System::NmPayload
{

namespace
{

// The most pieces whose placeholders fit into the room, at least one.
std::uint32_t PiecesThatFit(std::uint32_t firstPieceFieldIndex, std::size_t room)
{
    std::uint32_t count = 1;
    while (PayloadText::PlaceholdersLength(firstPieceFieldIndex, count + 1) <= room)
    {
        ++count;
    }
    return count;
}

String CutToPieces(const String& text, std::uint32_t pieces)
{
    return PayloadText::PiecesOf(text) <= pieces ? text : PayloadText::Cut(text, PayloadText::MaxLengthOfPieces(pieces));
}

} // namespace

String LongTextFields::CutToPlaceholders(
    const String& text, std::uint32_t firstPieceFieldIndex, std::size_t usedLength)
{
    const std::size_t room = MaxFormatLength > usedLength ? MaxFormatLength - usedLength : 0;
    return CutToPieces(text, PiecesThatFit(firstPieceFieldIndex, room));
}

std::pair<String, String> LongTextFields::CutPairToPlaceholders(
    const String& first, const String& second, std::uint32_t firstPieceFieldIndex, std::size_t usedLength)
{
    // No format string holds more than some 170 placeholders: a start below
    // that keeps the search short for texts of any length.
    constexpr std::uint32_t MaxPieces = 256;
    std::uint32_t n = std::min(PayloadText::PiecesOf(first), MaxPieces);
    std::uint32_t m = std::min(PayloadText::PiecesOf(second), MaxPieces);
    const auto length = [&] {
        return usedLength + PayloadText::PlaceholdersLength(firstPieceFieldIndex, n) +
               PayloadText::PlaceholdersLength(firstPieceFieldIndex + n + 1, m);
    };
    while (length() > MaxFormatLength && (n > 1 || m > 1))
    {
        if (n >= m)
        {
            --n;
        }
        else
        {
            --m;
        }
    }
    return {CutToPieces(first, n), CutToPieces(second, m)};
}

void LongTextFields::AddReceivedPieces(Nm::GenericPayload& payload, Nm::LongStringPayloadField& field)
{
    const std::uint32_t count = field.GetFieldCount();
    // The count comes from the sender: it only declares fields that exist.
    const std::size_t received = payload.GetAsRawPayloadType().size();
    const std::size_t declared = payload.GetFieldCount();
    if (received < declared || count > received - declared)
    {
        throw Kiv::System::Commons::InvalidOperationException(
            "Payload: Cannot add field because the associated notification does not contain enough fields.");
    }
    field.AddStringFields(count);
}

} // namespace Kiv::System::NmPayload
