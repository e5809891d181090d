#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationNameRepository.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationRepository.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"
#include "Kiv/System/Nm/NotificationRegistrationInfo.hpp"
#include "Kiv/System/Nm/NotificationRegistrationStatus.hpp"
#include "Kiv/System/Nm/PayloadTypeId.hpp"
#include "Kiv/System/Nm/Severity.hpp"

#include <cstddef>
#include <vector>

namespace Kiv::System::Nm::Internal::NotificationBroker
{

class OwnNotifications;

// The broker's way to the names and the registrations: it checks every
// argument, raises the argument errors that callers see and combines the two
// repositories.
//
// Holds no lock of its own: each repository serialises its own operations, so
// a check and the repository call after it are separate critical sections
// (two concurrent registrations of one name can both pass the check; the
// second then fails inside the repository).
class NotificationRegistrationManager
{
public:
    explicit NotificationRegistrationManager(
        std::size_t maximumNameCount = NotificationNameRepository::DefaultMaximumNameCount);

    NotificationRegistrationManager(const NotificationRegistrationManager&) = delete;
    NotificationRegistrationManager& operator=(const NotificationRegistrationManager&) = delete;

    NotificationNameRepository& GetNotificationNames();
    const NotificationNameRepository& GetNotificationNames() const;
    NotificationRepository& GetNotifications();
    const NotificationRepository& GetNotifications() const;

    // Also true for the empty name.
    static bool NotificationNameEndsWithDot(const String& notificationName);

    // The Ensure checks return normally when the check passes and raise
    // ArgumentException for the given argument name otherwise.
    static void EnsureNotificationNameIsValid(const char* argumentName, const String& notificationName);
    void EnsureNotificationNameIsKnown(const char* argumentName, const String& notificationName) const;
    static void EnsureSenderNameIsValid(const char* argumentName, const String& senderName);
    static void EnsureSeverityIsValid(const char* argumentName, Severity severity);
    static void EnsureStatusIsValid(const char* argumentName, NotificationRegistrationStatus status);
    static void EnsureNotificationNameIdValid(const char* argumentName, NotificationNameId id);
    void EnsureNotificationNameIdIsKnown(const char* argumentName, NotificationNameId id) const;
    // Whether a registration record exists for the (valid) id.
    bool IsNotificationNameIdKnown(NotificationNameId id) const;
    void EnsureNotificationNameIdIsNotRegistered(const char* argumentName, NotificationNameId id) const;
    void EnsureNotificationNameIdIsRegistered(const char* argumentName, NotificationNameId id, const char* hint) const;

    NotificationNameId GetNotificationNameId(const String& notificationName) const;
    // Enters a new name and its missing prefixes into the name tree.
    NotificationNameId AddOrGetNotificationNameId(const String& notificationName);
    String GetNotificationName(NotificationNameId id) const;
    // A copy of the record; for a known name without a record a Subscribed
    // record that is not stored.
    NotificationRegistrationInfo GetNotificationRegistration(NotificationNameId id) const;
    std::vector<NotificationNameId> GetAllKnownNotificationNameIds() const;
    std::vector<NotificationNameId> GetNotificationNameIdsByStatus(NotificationRegistrationStatus status) const;

    // The payload type id has been checked by the broker.
    NotificationNameId RegisterNotification(
        const String& notificationName, const String& senderName, Severity severity, PayloadTypeId payloadTypeId);
    void UnregisterNotification(NotificationNameId id);
    void AddSubscribedRegistrationIfNotRegistered(NotificationNameId id, const String& notificationName);
    // Run when subscriptions become checked: a Subscribed record of a prefix of
    // other names is dropped, every other one is reported.
    void WarnAboutSubscriptionsToNotRegistered(OwnNotifications& ownNotifications);
    // Drops the Subscribed record of a name that has names below it: a
    // subscription to a prefix of other names is allowed, also when the names
    // below were registered only after checking was switched on. True when the
    // record went.
    bool RemoveSubscribedPrefix(NotificationNameId id);

private:
    NotificationNameRepository names;
    NotificationRepository notifications;
};

} // namespace Kiv::System::Nm::Internal::NotificationBroker
