#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"
#include "Kiv/System/Nm/NotificationRegistrationStatus.hpp"
#include "Kiv/System/Nm/PayloadTypeId.hpp"
#include "Kiv/System/Nm/Severity.hpp"
#include "Kiv/System/Rsc/Services/IRscSerializable.hpp"
#include "Kiv/System/Rsc/Services/RscVariant.hpp"

#include <cstdint>

namespace Kiv::System::Nm
{

// What the broker knows of one notification name: its sender, severity and
// payload type as registered, and where the name stands. Names and sender are
// at most 511 characters (the capacity of a 512-byte value).
class NotificationRegistrationInfo : public Kiv::System::Rsc::Services::IRscSerializable
{
public:
    using NameValue = Kiv::System::Rsc::Services::RscVariant<512>;

    // The target of Deserialize.
    NotificationRegistrationInfo() = default;
    // A name known only from a subscription: empty sender, severity Internal,
    // payload type 0, status Subscribed.
    NotificationRegistrationInfo(NotificationNameId notificationNameId, const String& notificationName);
    NotificationRegistrationInfo(NotificationNameId notificationNameId, const String& notificationName,
        const String& senderName, Severity severity, PayloadTypeId payloadTypeId,
        NotificationRegistrationStatus status);
    NotificationRegistrationInfo(const NotificationRegistrationInfo&) = default;
    NotificationRegistrationInfo& operator=(const NotificationRegistrationInfo&) = default;
    ~NotificationRegistrationInfo() override = default;

    NotificationNameId GetNotificationNameId() const noexcept { return notificationNameId; }
    // InvalidCastException unless the name holds a String, AnsiString or SecureString.
    String GetNotificationName() const;
    // Empty when the sender holds no value; otherwise as GetNotificationName.
    String GetSenderName() const;
    Severity GetSeverity() const noexcept { return severity; }
    PayloadTypeId GetPayloadTypeId() const noexcept { return payloadTypeId; }
    NotificationRegistrationStatus GetStatus() const noexcept { return status; }

    bool IsSubscribed() const noexcept { return status == NotificationRegistrationStatus::Subscribed; }
    bool IsRegistered() const noexcept { return status == NotificationRegistrationStatus::Registered; }
    bool IsUnRegistered() const noexcept { return status == NotificationRegistrationStatus::Unregistered; }
    void SetStatusRegistered() noexcept { status = NotificationRegistrationStatus::Registered; }
    void SetStatusUnregistered() noexcept { status = NotificationRegistrationStatus::Unregistered; }

    // The number of top-level values of the serialized form.
    static constexpr std::uint32_t GetFieldCount() noexcept { return 6; }

    void Serialize(Kiv::System::Rsc::Services::RscWriter& writer) const override;
    void Deserialize(Kiv::System::Rsc::Services::RscReader& reader) override;

private:
    NotificationNameId notificationNameId;
    NameValue notificationName;
    NameValue senderName;
    Severity severity = Severity::Internal;
    PayloadTypeId payloadTypeId;
    NotificationRegistrationStatus status = NotificationRegistrationStatus::Subscribed;
};

} // namespace Kiv::System::Nm
