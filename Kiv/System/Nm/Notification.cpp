#include "Kiv/System/Nm/Notification.hpp"

#include "Kiv/System/Commons/NotSupportedException.hpp"
#include "Kiv/System/Rsc/Services/RscCodec.hpp"

#include <algorithm>
#include <stdexcept>

namespace Kiv::System::Nm
{

using Kiv::System::Rsc::Services::RscCodec;
using Kiv::System::Rsc::Services::RscReader;
using Kiv::System::Rsc::Services::RscType;
using Kiv::System::Rsc::Services::RscWriter;

namespace
{

void CheckTimestampKind(const DateTime& timestamp)
{
    if (timestamp.GetKind() == DateTimeKind::Unspecified)
    {
        throw Kiv::System::Commons::NotSupportedException("DateTimeKind Unspecified not supported.");
    }
}

} // namespace

Notification::Notification(NotificationId id, NotificationNameId notificationNameId, const DateTime& timestamp,
    Severity severity, PayloadTypeId payloadTypeId, const Fields& payload)
    : id(id)
    , notificationNameId(notificationNameId)
    , timestamp(timestamp)
    , severity(severity)
    , payloadTypeId(payloadTypeId)
    , payload(payload)
{
}

void Notification::Serialize(RscWriter& writer) const
{
    // Checked before the first byte, so a refused notification leaves no half-written struct.
    CheckTimestampKind(timestamp);
    RscCodec<NotificationId>::Write(writer, id);
    RscCodec<NotificationNameId>::Write(writer, notificationNameId);
    RscCodec<DateTime>::Write(writer, timestamp);
    RscCodec<Severity>::Write(writer, severity);
    RscCodec<PayloadTypeId>::Write(writer, payloadTypeId);
    RscCodec<Fields>::Write(writer, payload);
}

void Notification::Deserialize(RscReader& reader)
{
    RscCodec<NotificationId>::Read(reader, id);
    RscCodec<NotificationNameId>::Read(reader, notificationNameId);
    RscCodec<DateTime>::Read(reader, timestamp);
    CheckTimestampKind(timestamp);
    RscCodec<Severity>::Read(reader, severity);
    RscCodec<PayloadTypeId>::Read(reader, payloadTypeId);

    std::uint32_t count = 0;
    reader.GetRemotingReader().ReadArrayTag(RscType::Object, count);
    payload.clear();
    if (count > payload.max_size())
    {
        throw std::length_error("Notification: announced field count exceeds the field vector's maximum size");
    }
    // The count is the peer's word, not memory that exists: reserve a bounded
    // amount and let the vector grow as fields really arrive.
    payload.reserve(std::min<std::size_t>(count, MaxReservedFields));
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // A Void field is one byte on the wire and a whole variant here.
        reader.GetRemotingReader().ChargeAllocation(sizeof(Field));
        Field field;
        reader.GetRemotingReader().ReadObject(field);
        payload.push_back(field);
    }
}

} // namespace Kiv::System::Nm
