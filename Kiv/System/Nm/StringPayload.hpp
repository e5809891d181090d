#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Nm/LongStringPayloadField.hpp"
#include "Kiv/System/Nm/Notification.hpp"
#include "Kiv/System/Nm/SpecializedPayload.hpp"

#include <cstddef>

namespace Kiv::System::Nm
{

// The system's general text payload: field 0 the format string, field 1 the
// number of pieces, then the text in pieces of at most 511 characters.
class StringPayload : public SpecializedPayload<StringPayload>
{
public:
    // The longest text whose format string (the placeholders of all pieces
    // in a row) still fits into one field: 123 pieces.
    static constexpr std::size_t MaxTextLength = 62852;

    // ArgumentException for a text longer than MaxTextLength, before any field is built.
    explicit StringPayload(const String& text);
    explicit StringPayload(const char* text);
    // Reading side: the text of a received notification.
    explicit StringPayload(const Notification& notification);
    StringPayload(const StringPayload& other);
    StringPayload& operator=(const StringPayload& other);
    ~StringPayload() override = default;

    String GetString() const { return longString.GetString(); }
    const LongStringPayloadField& GetLongStringField() const noexcept { return longString; }

private:
    // Over this object's own inner payload, also after a copy.
    LongStringPayloadField longString;
};

} // namespace Kiv::System::Nm
