#include "Kiv/System/Nm/NotificationRegistrationInfo.hpp"

#include "Kiv/System/Rsc/Services/RscCodec.hpp"

namespace Kiv::System::Nm
{

using Kiv::System::Rsc::Services::RscCodec;
using Kiv::System::Rsc::Services::RscReader;
using Kiv::System::Rsc::Services::RscWriter;

NotificationRegistrationInfo::NotificationRegistrationInfo(
    NotificationNameId notificationNameId, const String& notificationName)
    : notificationNameId(notificationNameId)
    , notificationName(notificationName)
    // An empty text rather than no value: a record of a subscribed name is
    // marshalled too, and the object form has no representation of "no value".
    , senderName(String())
{
}

NotificationRegistrationInfo::NotificationRegistrationInfo(NotificationNameId notificationNameId,
    const String& notificationName, const String& senderName, Severity severity, PayloadTypeId payloadTypeId,
    NotificationRegistrationStatus status)
    : notificationNameId(notificationNameId)
    , notificationName(notificationName)
    , senderName(senderName)
    , severity(severity)
    , payloadTypeId(payloadTypeId)
    , status(status)
{
}

String NotificationRegistrationInfo::GetNotificationName() const
{
    return String(notificationName.GetChars());
}

String NotificationRegistrationInfo::GetSenderName() const
{
    if (senderName.IsEmpty())
    {
        return String();
    }
    return String(senderName.GetChars());
}

void NotificationRegistrationInfo::Serialize(RscWriter& writer) const
{
    RscCodec<NotificationNameId>::Write(writer, notificationNameId);
    RscCodec<NameValue>::Write(writer, notificationName);
    RscCodec<NameValue>::Write(writer, senderName);
    RscCodec<Severity>::Write(writer, severity);
    RscCodec<PayloadTypeId>::Write(writer, payloadTypeId);
    RscCodec<NotificationRegistrationStatus>::Write(writer, status);
}

void NotificationRegistrationInfo::Deserialize(RscReader& reader)
{
    RscCodec<NotificationNameId>::Read(reader, notificationNameId);
    RscCodec<NameValue>::Read(reader, notificationName);
    RscCodec<NameValue>::Read(reader, senderName);
    RscCodec<Severity>::Read(reader, severity);
    RscCodec<PayloadTypeId>::Read(reader, payloadTypeId);
    RscCodec<NotificationRegistrationStatus>::Read(reader, status);
}

} // namespace Kiv::System::Nm
