#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Nm/GenericPayload.hpp"

#include <cstddef>
#include <cstdint>

namespace Kiv::System::Nm
{

// A text of any length spread over the fields of a payload: a count field
// (Uint32) holding N, then N String fields of at most 511 characters each.
// Uses the fields of a GenericPayload that it does not own.
class LongStringPayloadField
{
public:
    static constexpr std::size_t MaxPieceLength = 511;

    // fieldIndexBegin: the index of the count field.
    LongStringPayloadField(GenericPayload& payload, std::uint32_t fieldIndexBegin) noexcept
        : payload(&payload), fieldIndexBegin(fieldIndexBegin)
    {
    }

    std::uint32_t GetFieldIndexBegin() const noexcept { return fieldIndexBegin; }
    // The number of pieces of a text: its length / 511 + 1.
    static std::uint32_t GetNumberOfFieldForString(const String& text);
    void AddStringFields(std::uint32_t count);
    // Sets the count field and declares the piece fields.
    void CreatePayloadFieldsForString(const String& text);
    void SetLongStringFieldValues(const String& text);
    // The count field's value; InvalidCastException unless it is a Uint32.
    std::uint32_t GetFieldCount() const;
    // The pieces, each up to its first zero byte, one after the other.
    String GetString() const;
    static std::uint32_t FieldIndexToFormatStringIndex(std::uint32_t fieldIndex) noexcept { return fieldIndex - 1; }
    // The placeholders of the pieces in a row.
    String GetFormatString() const;
    bool IsEmpty() const;

private:
    GenericPayload* payload;
    std::uint32_t fieldIndexBegin;
};

} // namespace Kiv::System::Nm
