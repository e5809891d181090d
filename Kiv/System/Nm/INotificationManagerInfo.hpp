#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"
#include "Kiv/System/Nm/NotificationRegistrationInfo.hpp"
#include "Kiv/System/Nm/NotificationRegistrationStatus.hpp"
#include "Kiv/System/Nm/PayloadTypeId.hpp"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Kiv::System::Nm
{

// What the broker knows of notification names, payload types and sent
// notifications.
class INotificationManagerInfo
{
public:
    INotificationManagerInfo() noexcept : infoSerial(nextInfoSerial.fetch_add(1, std::memory_order_relaxed)) {}
    // A copy is another object with its own serial.
    INotificationManagerInfo(const INotificationManagerInfo&) noexcept : INotificationManagerInfo() {}
    INotificationManagerInfo& operator=(const INotificationManagerInfo&) noexcept { return *this; }
    virtual ~INotificationManagerInfo() = default;

    // Unique per object in the process and never reused (unlike an address):
    // what a cache of the object's answers is keyed by, so that an object
    // made later (a new notification manager, the next test) is asked again.
    std::uint64_t GetInfoSerial() const noexcept { return this->infoSerial; }

    virtual String GetNotificationName(NotificationNameId notificationNameId) const = 0;
    virtual NotificationNameId GetNotificationNameId(const String& notificationName) = 0;
    virtual std::vector<NotificationNameId> GetNotificationNameIdsByStatus(
        NotificationRegistrationStatus status) const = 0;
    virtual std::vector<NotificationNameId> GetAllKnownNotificationNameIds() const = 0;
    virtual NotificationRegistrationInfo GetNotificationRegistration(NotificationNameId notificationNameId) const = 0;
    virtual PayloadTypeId GetPayloadTypeId(const String& payloadTypeName) = 0;
    virtual String GetPayloadTypeName(PayloadTypeId payloadTypeId) const = 0;
    virtual std::uint64_t GetNumberOfSubmittedNotifications() const = 0;

private:
    static inline std::atomic<std::uint64_t> nextInfoSerial{1};
    std::uint64_t infoSerial;
};

} // namespace Kiv::System::Nm
