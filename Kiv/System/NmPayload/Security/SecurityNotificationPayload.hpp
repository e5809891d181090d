#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Nm/GenericPayload.hpp"
#include "Kiv/System/Nm/LongStringPayloadField.hpp"
#include "Kiv/System/Nm/Notification.hpp"
#include "Kiv/System/Nm/SpecializedPayload.hpp"
#include "Kiv/System/NmPayload/Security/SecurityNotificationInfo.hpp"

#include <cstdint>

namespace Kiv::System::NmPayload::Security
{

// The payload of every security notification ("Security." names): the JSON
// text of the info and the message as long texts, between them the syslog
// facility. Fields: 1 the count n of the JSON pieces, 2..1+n the pieces,
// 2+n the facility, 3+n the count m of the message pieces, then the pieces.
// Its text form is the message alone. A message longer than the format
// string's placeholders can carry (some 40,000 bytes) is cut, marked, to fit.
class SecurityNotificationPayload : public Nm::SpecializedPayload<SecurityNotificationPayload>
{
public:
    SecurityNotificationPayload(
        const String& message, const SecurityNotificationInfo& info, const String& syslogFacility);
    SecurityNotificationPayload(const String& message, const SecurityNotificationInfo& info);
    explicit SecurityNotificationPayload(const String& message);
    // Reading: the info is rebuilt from its JSON text; a count field of
    // another type or missing fields raise.
    explicit SecurityNotificationPayload(const Nm::Notification& notification);
    // Reading over a copy of the generic payload's fields.
    explicit SecurityNotificationPayload(const Nm::GenericPayload& payload);
    SecurityNotificationPayload(const SecurityNotificationPayload& other);
    SecurityNotificationPayload& operator=(const SecurityNotificationPayload& other);
    ~SecurityNotificationPayload() override = default;

    const SecurityNotificationInfo& GetInfo() const noexcept { return info; }
    String GetMessage() const { return messageField.GetString(); }
    String GetSyslogFacility() const;
    String BuildFormatString() const { return messageField.GetFormatString(); }

private:
    void AddFieldsForReading();

private:
    Nm::LongStringPayloadField infoField;
    std::uint32_t facilityIndex = 0;
    Nm::LongStringPayloadField messageField;
    SecurityNotificationInfo info;
};

} // namespace Kiv::System::NmPayload::Security
