#include "Kiv/System/Nm/StringPayload.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"

namespace Kiv::System::Nm
{

using Kiv::System::Rsc::Services::RscType;

namespace
{

// The format string to start with (empty, until the pieces are known), once
// the text is known to fit.
String InitialFormatString(const String& text)
{
    // Refused here, on the sender's side, with a message about the text: a
    // longer text would fail only when its format string is stored, with a
    // message about a string the caller never gave, and where a payload is
    // built inside delivery that failure would end the delivery.
    if (text.size() > StringPayload::MaxTextLength)
    {
        const String reason = String::Format("a StringPayload carries at most {} characters", StringPayload::MaxTextLength);
        throw Kiv::System::Commons::ArgumentException::Create("text.size()", text.size(), reason.c_str());
    }
    return String();
}

} // namespace

StringPayload::StringPayload(const String& text)
    : SpecializedPayload<StringPayload>(InitialFormatString(text))
    , longString(GetPayload(), GetPayload().AddField(RscType::Uint32))
{
    longString.CreatePayloadFieldsForString(text);
    longString.SetLongStringFieldValues(text);
    SetFormatString(longString.GetFormatString());
}

StringPayload::StringPayload(const char* text) : StringPayload(String(text != nullptr ? text : ""))
{
}

StringPayload::StringPayload(const Notification& notification)
    : SpecializedPayload<StringPayload>(notification)
    , longString(GetPayload(), GetPayload().AddField(RscType::Uint32))
{
    longString.AddStringFields(longString.GetFieldCount());
}

StringPayload::StringPayload(const StringPayload& other)
    : SpecializedPayload<StringPayload>(other)
    , longString(GetPayload(), other.longString.GetFieldIndexBegin())
{
}

StringPayload& StringPayload::operator=(const StringPayload& other)
{
    SpecializedPayload<StringPayload>::operator=(other);
    longString = LongStringPayloadField(GetPayload(), other.longString.GetFieldIndexBegin());
    return *this;
}

} // namespace Kiv::System::Nm
