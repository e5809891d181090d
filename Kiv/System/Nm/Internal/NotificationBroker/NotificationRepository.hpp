#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Threading/Mutex.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"
#include "Kiv/System/Nm/NotificationRegistrationInfo.hpp"
#include "Kiv/System/Nm/NotificationRegistrationStatus.hpp"
#include "Kiv/System/Nm/PayloadTypeId.hpp"
#include "Kiv/System/Nm/Severity.hpp"

#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Kiv::System::Nm::Internal::NotificationBroker
{

// The registration record of every notification name id that was registered,
// subscribed to before its registration, or unregistered since. Records leave
// only as copies. The records are bounded by the name repository: one per name
// id at most.
//
// Locking: every operation holds repositoryMutex (recursive) for its whole
// duration.
class NotificationRepository
{
public:
    NotificationRepository();

    NotificationRepository(const NotificationRepository&) = delete;
    NotificationRepository& operator=(const NotificationRepository&) = delete;

    bool Contains(NotificationNameId id) const;
    std::size_t Count() const;
    NotificationRegistrationInfo GetNotificationRegistrationInfo(NotificationNameId id) const;
    // The record in one critical section, none for an unknown id: a check and
    // the read that follows it cannot be parted by a removal.
    std::optional<NotificationRegistrationInfo> TryGetNotificationRegistrationInfo(NotificationNameId id) const;
    String GetSenderName(NotificationNameId id) const;
    Severity GetSeverity(NotificationNameId id) const;
    PayloadTypeId GetPayloadTypeId(NotificationNameId id) const;
    NotificationRegistrationStatus GetStatus(NotificationNameId id) const;
    // In no particular order.
    std::vector<NotificationNameId> GetNotificationNameIdsByStatus(NotificationRegistrationStatus status) const;
    std::vector<NotificationNameId> GetAllKnownNotificationNameIds() const;

    void RegisterNotification(NotificationNameId id, const String& notificationName, const String& senderName,
        Severity severity, PayloadTypeId payloadTypeId);
    // A Subscribed record: empty sender, severity Internal, payload type 0.
    void SubscribeNotification(NotificationNameId id, const String& notificationName);
    void UnregisterNotification(NotificationNameId id);
    // Only Subscribed and Unregistered records can be removed.
    void RemoveNotification(NotificationNameId id);

    static bool IsEqual(const NotificationRegistrationInfo& info, const String& notificationName,
        const String& senderName, Severity severity, PayloadTypeId payloadTypeId);

private:
    const NotificationRegistrationInfo& GetImpl(NotificationNameId id) const;

    [[noreturn]] static void OnQueryUnknown(NotificationNameId id);
    [[noreturn]] static void OnLoadingKnownNotification(NotificationNameId id);
    [[noreturn]] static void OnRegisterAlreadyRegisteredNotification(NotificationNameId id);
    [[noreturn]] static void OnRegisterWithChangedParameters(NotificationNameId id);
    [[noreturn]] static void OnUnregisterNotRegisteredNotification(NotificationNameId id);
    [[noreturn]] static void OnRemoveUnknown(NotificationNameId id);
    [[noreturn]] static void OnRemoveNotUnregisteredNotification(NotificationNameId id);

    std::unordered_map<NotificationNameId, NotificationRegistrationInfo> registrationsById;
    mutable Commons::Threading::Mutex repositoryMutex;
};

} // namespace Kiv::System::Nm::Internal::NotificationBroker
