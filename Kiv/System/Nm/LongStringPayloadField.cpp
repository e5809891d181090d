#include "Kiv/System/Nm/LongStringPayloadField.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

namespace Kiv::System::Nm
{

using Kiv::System::Rsc::Services::RscType;

std::uint32_t LongStringPayloadField::GetNumberOfFieldForString(const String& text)
{
    const std::size_t count = text.size() / MaxPieceLength + 1;
    if (count > std::numeric_limits<std::uint32_t>::max())
    {
        throw Kiv::System::Commons::ArgumentException::Create(
            "text.size()", text.size(), "too long to be spread over payload fields");
    }
    return static_cast<std::uint32_t>(count);
}

void LongStringPayloadField::AddStringFields(std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        payload->AddField(RscType::String);
    }
}

void LongStringPayloadField::CreatePayloadFieldsForString(const String& text)
{
    const std::uint32_t count = GetNumberOfFieldForString(text);
    payload->SetFieldValue(fieldIndexBegin, GenericPayload::Field(count));
    AddStringFields(count);
}

void LongStringPayloadField::SetLongStringFieldValues(const String& text)
{
    // A text of exactly m * 511 characters ends in one further, empty piece,
    // so the number of pieces always is GetNumberOfFieldForString.
    std::uint32_t fieldIndex = fieldIndexBegin + 1;
    for (std::size_t begin = 0;; begin += MaxPieceLength, ++fieldIndex)
    {
        const std::size_t length = begin < text.size() ? std::min(MaxPieceLength, text.size() - begin) : 0;
        payload->SetFieldValue(fieldIndex, GenericPayload::Field(String(text.GetStdString().data() + begin, length)));
        if (begin + MaxPieceLength > text.size())
        {
            break;
        }
    }
}

std::uint32_t LongStringPayloadField::GetFieldCount() const
{
    return payload->GetFieldValue(fieldIndexBegin).GetValue<std::uint32_t>();
}

String LongStringPayloadField::GetString() const
{
    const std::uint32_t count = GetFieldCount();
    std::string text;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        text += payload->GetFieldValue(fieldIndexBegin + 1 + i).GetChars();
    }
    return String(std::move(text));
}

String LongStringPayloadField::GetFormatString() const
{
    const std::uint32_t count = GetFieldCount();
    std::string format;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        format += String::Format("{{{}}}", FieldIndexToFormatStringIndex(fieldIndexBegin + 1 + i)).GetStdString();
    }
    return String(std::move(format));
}

bool LongStringPayloadField::IsEmpty() const
{
    return GetFieldCount() == 1 && payload->GetFieldValue(fieldIndexBegin + 1).ToString().IsEmpty();
}

} // namespace Kiv::System::Nm
