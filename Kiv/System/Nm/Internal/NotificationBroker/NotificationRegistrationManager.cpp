#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationRegistrationManager.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationName.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/OwnNotifications.hpp"

#include <optional>
#include <sstream>

namespace Kiv::System::Nm::Internal::NotificationBroker
{

using Commons::ArgumentException;
using Commons::InvalidOperationException;

namespace
{

// An enum value is valid when its stream output finds a name for it.
template <class E>
bool HasEnumName(E value)
{
    std::ostringstream text;
    text << value;
    return !text.fail();
}

} // namespace

NotificationRegistrationManager::NotificationRegistrationManager(std::size_t maximumNameCount)
    : names(maximumNameCount)
{
}

NotificationNameRepository& NotificationRegistrationManager::GetNotificationNames()
{
    return this->names;
}

const NotificationNameRepository& NotificationRegistrationManager::GetNotificationNames() const
{
    return this->names;
}

NotificationRepository& NotificationRegistrationManager::GetNotifications()
{
    return this->notifications;
}

const NotificationRepository& NotificationRegistrationManager::GetNotifications() const
{
    return this->notifications;
}

bool NotificationRegistrationManager::NotificationNameEndsWithDot(const String& notificationName)
{
    return notificationName.empty() || notificationName.EndsWith(NotificationName::GetSeparator());
}

void NotificationRegistrationManager::EnsureNotificationNameIsValid(
    const char* argumentName, const String& notificationName)
{
    if (NotificationNameEndsWithDot(notificationName))
    {
        throw ArgumentException::Create(
            argumentName, notificationName, "The supplied notification name is invalid.");
    }
}

void NotificationRegistrationManager::EnsureNotificationNameIsKnown(
    const char* argumentName, const String& notificationName) const
{
    EnsureNotificationNameIsValid(argumentName, notificationName);
    if (!this->names.Contains(notificationName))
    {
        throw ArgumentException::Create(
            argumentName, notificationName, "The supplied notification name is unknown.");
    }
}

void NotificationRegistrationManager::EnsureSenderNameIsValid(const char* argumentName, const String& senderName)
{
    if (senderName.empty())
    {
        throw ArgumentException::Create(argumentName, senderName, "The supplied sender name is invalid.");
    }
}

void NotificationRegistrationManager::EnsureSeverityIsValid(const char* argumentName, Severity severity)
{
    if (!HasEnumName(severity))
    {
        throw ArgumentException::Create(
            argumentName, static_cast<unsigned>(severity), "The supplied severity is invalid.");
    }
}

void NotificationRegistrationManager::EnsureStatusIsValid(
    const char* argumentName, NotificationRegistrationStatus status)
{
    if (!HasEnumName(status))
    {
        throw ArgumentException::Create(argumentName, static_cast<unsigned>(status), "The supplied status is invalid.");
    }
}

void NotificationRegistrationManager::EnsureNotificationNameIdValid(const char* argumentName, NotificationNameId id)
{
    if (!id.IsValid())
    {
        throw ArgumentException::Create(argumentName, id, "The supplied notification name id is invalid.");
    }
}

void NotificationRegistrationManager::EnsureNotificationNameIdIsKnown(
    const char* argumentName, NotificationNameId id) const
{
    EnsureNotificationNameIdValid(argumentName, id);
    if (!this->names.Contains(id))
    {
        throw ArgumentException::Create(argumentName, id, "The supplied notification name id is unknown.");
    }
}

bool NotificationRegistrationManager::IsNotificationNameIdKnown(NotificationNameId id) const
{
    EnsureNotificationNameIdValid("notificationNameId", id);
    return this->notifications.Contains(id);
}

void NotificationRegistrationManager::EnsureNotificationNameIdIsNotRegistered(
    const char* argumentName, NotificationNameId id) const
{
    const std::optional<NotificationRegistrationInfo> record =
        this->notifications.TryGetNotificationRegistrationInfo(id);
    if (record && record->IsRegistered())
    {
        throw ArgumentException::Create(argumentName, record->GetNotificationName(),
            String::Format("This notification is already registered by \"{}\".", record->GetSenderName()).c_str());
    }
}

void NotificationRegistrationManager::EnsureNotificationNameIdIsRegistered(
    const char* argumentName, NotificationNameId id, const char* hint) const
{
    this->EnsureNotificationNameIdIsKnown(argumentName, id);
    const NotificationRegistrationInfo record = this->notifications.GetNotificationRegistrationInfo(id);
    if (!record.IsRegistered())
    {
        throw ArgumentException::Create(argumentName, id,
            String::Format("The referenced notification \"{}\" is not registered. {}", record.GetNotificationName(),
                hint != nullptr ? hint : "")
                .c_str());
    }
}

NotificationNameId NotificationRegistrationManager::GetNotificationNameId(const String& notificationName) const
{
    EnsureNotificationNameIsValid("notificationName", notificationName);
    return this->names.GetId(notificationName);
}

NotificationNameId NotificationRegistrationManager::AddOrGetNotificationNameId(const String& notificationName)
{
    EnsureNotificationNameIsValid("notificationName", notificationName);
    return this->names.AddOrGetId(notificationName);
}

String NotificationRegistrationManager::GetNotificationName(NotificationNameId id) const
{
    this->EnsureNotificationNameIdIsKnown("notificationNameId", id);
    return this->names.GetFullName(id);
}

NotificationRegistrationInfo NotificationRegistrationManager::GetNotificationRegistration(NotificationNameId id) const
{
    this->EnsureNotificationNameIdIsKnown("notificationNameId", id);
    if (std::optional<NotificationRegistrationInfo> record = this->notifications.TryGetNotificationRegistrationInfo(id))
    {
        return *record;
    }
    return NotificationRegistrationInfo(id, this->names.GetFullName(id));
}

std::vector<NotificationNameId> NotificationRegistrationManager::GetAllKnownNotificationNameIds() const
{
    return this->notifications.GetAllKnownNotificationNameIds();
}

std::vector<NotificationNameId> NotificationRegistrationManager::GetNotificationNameIdsByStatus(
    NotificationRegistrationStatus status) const
{
    EnsureStatusIsValid("status", status);
    return this->notifications.GetNotificationNameIdsByStatus(status);
}

NotificationNameId NotificationRegistrationManager::RegisterNotification(
    const String& notificationName, const String& senderName, Severity severity, PayloadTypeId payloadTypeId)
{
    EnsureNotificationNameIsValid("notificationName", notificationName);
    EnsureSenderNameIsValid("senderName", senderName);
    EnsureSeverityIsValid("severity", severity);
    const NotificationNameId id = this->names.AddOrGetId(notificationName);
    this->EnsureNotificationNameIdIsNotRegistered("notificationName", id);
    this->notifications.RegisterNotification(id, notificationName, senderName, severity, payloadTypeId);
    return id;
}

void NotificationRegistrationManager::UnregisterNotification(NotificationNameId id)
{
    this->EnsureNotificationNameIdIsRegistered("notificationNameId", id, "You cannot unregister it.");
    this->notifications.UnregisterNotification(id);
}

void NotificationRegistrationManager::AddSubscribedRegistrationIfNotRegistered(
    NotificationNameId id, const String& notificationName)
{
    if (!this->notifications.Contains(id))
    {
        this->notifications.SubscribeNotification(id, notificationName);
    }
}

void NotificationRegistrationManager::WarnAboutSubscriptionsToNotRegistered(OwnNotifications& ownNotifications)
{
    const std::vector<NotificationNameId> subscribed =
        this->notifications.GetNotificationNameIdsByStatus(NotificationRegistrationStatus::Subscribed);
    for (NotificationNameId id : subscribed)
    {
        if (this->names.HasChildren(id))
        {
            this->notifications.RemoveNotification(id);
        }
        else
        {
            ownNotifications.SendAndLogSubscribeToNotRegistered(this->names.GetFullName(id));
        }
    }
}

bool NotificationRegistrationManager::RemoveSubscribedPrefix(NotificationNameId id)
{
    const std::optional<NotificationRegistrationInfo> record = this->notifications.TryGetNotificationRegistrationInfo(id);
    if (!record || !record->IsSubscribed() || !this->names.HasChildren(id))
    {
        return false;
    }
    try
    {
        this->notifications.RemoveNotification(id);
        return true;
    }
    catch (const InvalidOperationException&)
    {
        // Another caller removed the record or the sender registered the name
        // meanwhile; either way the record no longer stands in the way.
        return false;
    }
}

} // namespace Kiv::System::Nm::Internal::NotificationBroker
