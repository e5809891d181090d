#pragma once

#include "Kiv/DateTime.hpp"
#include "Kiv/System/Nm/NotificationId.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"
#include "Kiv/System/Nm/PayloadTypeId.hpp"
#include "Kiv/System/Nm/Severity.hpp"
#include "Kiv/System/Rsc/Services/IRscSerializable.hpp"
#include "Kiv/System/Rsc/Services/RscVariant.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kiv::System::Nm
{

// One notification as the broker accepted it: built once from the name's
// registration and the sender's fields, then only read (shared between the
// broker's queue and its thread, passed by const reference to dispatchers and
// subscribers). It crosses processes as a struct of six values.
class Notification : public Kiv::System::Rsc::Services::IRscSerializable
{
public:
    using Field = Kiv::System::Rsc::Services::RscVariant<512>;
    using Fields = std::vector<Field>;

    // Fields that reading reserves before they arrive: the count comes from
    // the peer, so it only sizes a bounded first allocation.
    static constexpr std::size_t MaxReservedFields = 64 * 1024 / sizeof(Field);

    // The target of Deserialize: all ids 0, time stamp 0, severity 0, no fields.
    Notification() = default;
    Notification(NotificationId id, NotificationNameId notificationNameId, const DateTime& timestamp,
        Severity severity, PayloadTypeId payloadTypeId, const Fields& payload);
    Notification(const Notification&) = default;
    Notification& operator=(const Notification&) = default;
    Notification(Notification&&) noexcept = default;
    Notification& operator=(Notification&&) noexcept = default;
    ~Notification() override = default;

    NotificationId GetId() const noexcept { return id; }
    NotificationNameId GetNotificationNameId() const noexcept { return notificationNameId; }
    const DateTime& GetTimestamp() const noexcept { return timestamp; }
    Severity GetSeverity() const noexcept { return severity; }
    PayloadTypeId GetPayloadTypeId() const noexcept { return payloadTypeId; }
    const Fields& GetPayload() const noexcept { return payload; }

    // The number of top-level values of the serialized form.
    static constexpr std::uint32_t GetFieldCount() noexcept { return 6; }

    // A time stamp of the unspecified kind raises NotSupportedException
    // "DateTimeKind Unspecified not supported." in both directions.
    void Serialize(Kiv::System::Rsc::Services::RscWriter& writer) const override;
    void Deserialize(Kiv::System::Rsc::Services::RscReader& reader) override;

private:
    NotificationId id;
    NotificationNameId notificationNameId;
    DateTime timestamp;
    Severity severity = Severity::Internal;
    PayloadTypeId payloadTypeId;
    Fields payload;
};

} // namespace Kiv::System::Nm
