#include "Kiv/System/NmPayload/Security/SecurityNotificationPayload.hpp"

#include "Kiv/System/NmPayload/LongTextFields.hpp"
#include "Kiv/System/NmPayload/PayloadField.hpp"
#include "Kiv/System/NmPayload/PayloadText.hpp"

namespace Kiv::System::NmPayload::Security
{

SecurityNotificationPayload::SecurityNotificationPayload(
    const String& message, const SecurityNotificationInfo& info, const String& syslogFacility)
    : SpecializedPayload(String())
    , infoField(GetPayload(), GetPayload().AddField(RscType::Uint32))
    , messageField(GetPayload(), 0)
    , info(info)
{
    const String json = info.GetJsonEncoding();
    infoField.CreatePayloadFieldsForString(json);
    infoField.SetLongStringFieldValues(json);
    facilityIndex = GetPayload().AddField(RscType::String);
    const std::uint32_t messageCountIndex = GetPayload().AddField(RscType::Uint32);
    messageField = Nm::LongStringPayloadField(GetPayload(), messageCountIndex);
    // Only the message's placeholders make up the format string.
    const String fitted = LongTextFields::CutToPlaceholders(message, messageCountIndex + 1, 0);
    messageField.CreatePayloadFieldsForString(fitted);
    messageField.SetLongStringFieldValues(fitted);
    GetPayload().SetFieldValue(facilityIndex, ToField(syslogFacility));
    SetFormatString(BuildFormatString());
}

SecurityNotificationPayload::SecurityNotificationPayload(const String& message, const SecurityNotificationInfo& info)
    : SecurityNotificationPayload(message, info, String())
{
}

SecurityNotificationPayload::SecurityNotificationPayload(const String& message)
    : SecurityNotificationPayload(message, SecurityNotificationInfo(), String())
{
}

SecurityNotificationPayload::SecurityNotificationPayload(const Nm::Notification& notification)
    : SpecializedPayload(notification)
    , infoField(GetPayload(), GetPayload().AddField(RscType::Uint32))
    , messageField(GetPayload(), 0)
{
    AddFieldsForReading();
}

SecurityNotificationPayload::SecurityNotificationPayload(const Nm::GenericPayload& payload)
    : SpecializedPayload(payload.GetAsRawPayloadType())
    , infoField(GetPayload(), GetPayload().AddField(RscType::Uint32))
    , messageField(GetPayload(), 0)
{
    AddFieldsForReading();
}

void SecurityNotificationPayload::AddFieldsForReading()
{
    LongTextFields::AddReceivedPieces(GetPayload(), infoField);
    facilityIndex = GetPayload().AddField(RscType::String);
    messageField = Nm::LongStringPayloadField(GetPayload(), GetPayload().AddField(RscType::Uint32));
    LongTextFields::AddReceivedPieces(GetPayload(), messageField);
    info.SetJsonString(infoField.GetString());
}

SecurityNotificationPayload::SecurityNotificationPayload(const SecurityNotificationPayload& other)
    : SpecializedPayload(other)
    , infoField(GetPayload(), other.infoField.GetFieldIndexBegin())
    , facilityIndex(other.facilityIndex)
    , messageField(GetPayload(), other.messageField.GetFieldIndexBegin())
    , info(other.info)
{
}

SecurityNotificationPayload& SecurityNotificationPayload::operator=(const SecurityNotificationPayload& other)
{
    if (this != &other)
    {
        SpecializedPayload::operator=(other);
        infoField = Nm::LongStringPayloadField(GetPayload(), other.infoField.GetFieldIndexBegin());
        facilityIndex = other.facilityIndex;
        messageField = Nm::LongStringPayloadField(GetPayload(), other.messageField.GetFieldIndexBegin());
        info = other.info;
    }
    return *this;
}

String SecurityNotificationPayload::GetSyslogFacility() const
{
    return ReadField<String>(GetPayload(), facilityIndex);
}

} // namespace Kiv::System::NmPayload::Security
