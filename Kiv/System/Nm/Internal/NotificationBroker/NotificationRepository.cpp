#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationRepository.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <mutex>

namespace Kiv::System::Nm::Internal::NotificationBroker
{

using Commons::InvalidOperationException;
using Lock = std::lock_guard<Commons::Threading::Mutex>;

NotificationRepository::NotificationRepository() : repositoryMutex(true)
{
}

bool NotificationRepository::Contains(NotificationNameId id) const
{
    Lock lock(this->repositoryMutex);
    return this->registrationsById.find(id) != this->registrationsById.end();
}

std::size_t NotificationRepository::Count() const
{
    Lock lock(this->repositoryMutex);
    return this->registrationsById.size();
}

NotificationRegistrationInfo NotificationRepository::GetNotificationRegistrationInfo(NotificationNameId id) const
{
    Lock lock(this->repositoryMutex);
    return this->GetImpl(id);
}

std::optional<NotificationRegistrationInfo> NotificationRepository::TryGetNotificationRegistrationInfo(
    NotificationNameId id) const
{
    Lock lock(this->repositoryMutex);
    auto found = this->registrationsById.find(id);
    if (found == this->registrationsById.end())
    {
        return std::nullopt;
    }
    return found->second;
}

String NotificationRepository::GetSenderName(NotificationNameId id) const
{
    Lock lock(this->repositoryMutex);
    return this->GetImpl(id).GetSenderName();
}

Severity NotificationRepository::GetSeverity(NotificationNameId id) const
{
    Lock lock(this->repositoryMutex);
    return this->GetImpl(id).GetSeverity();
}

PayloadTypeId NotificationRepository::GetPayloadTypeId(NotificationNameId id) const
{
    Lock lock(this->repositoryMutex);
    return this->GetImpl(id).GetPayloadTypeId();
}

NotificationRegistrationStatus NotificationRepository::GetStatus(NotificationNameId id) const
{
    Lock lock(this->repositoryMutex);
    return this->GetImpl(id).GetStatus();
}

std::vector<NotificationNameId> NotificationRepository::GetNotificationNameIdsByStatus(
    NotificationRegistrationStatus status) const
{
    Lock lock(this->repositoryMutex);
    std::vector<NotificationNameId> ids;
    for (const auto& entry : this->registrationsById)
    {
        if (entry.second.GetStatus() == status)
        {
            ids.push_back(entry.first);
        }
    }
    return ids;
}

std::vector<NotificationNameId> NotificationRepository::GetAllKnownNotificationNameIds() const
{
    Lock lock(this->repositoryMutex);
    std::vector<NotificationNameId> ids;
    ids.reserve(this->registrationsById.size());
    for (const auto& entry : this->registrationsById)
    {
        ids.push_back(entry.first);
    }
    return ids;
}

void NotificationRepository::RegisterNotification(NotificationNameId id, const String& notificationName,
    const String& senderName, Severity severity, PayloadTypeId payloadTypeId)
{
    Lock lock(this->repositoryMutex);
    auto found = this->registrationsById.find(id);
    if (found == this->registrationsById.end())
    {
        // Built before it is entered: a name or sender too long for the record
        // leaves the repository as it was.
        NotificationRegistrationInfo info(id, notificationName, senderName, severity, payloadTypeId,
            NotificationRegistrationStatus::Registered);
        this->registrationsById.emplace(id, std::move(info));
        return;
    }
    NotificationRegistrationInfo& record = found->second;
    switch (record.GetStatus())
    {
    case NotificationRegistrationStatus::Registered:
        OnRegisterAlreadyRegisteredNotification(id);
    case NotificationRegistrationStatus::Subscribed:
        if (record.GetNotificationName() != notificationName)
        {
            OnRegisterWithChangedParameters(id);
        }
        record = NotificationRegistrationInfo(id, notificationName, senderName, severity, payloadTypeId,
            NotificationRegistrationStatus::Registered);
        return;
    case NotificationRegistrationStatus::Unregistered:
        if (!IsEqual(record, notificationName, senderName, severity, payloadTypeId))
        {
            OnRegisterWithChangedParameters(id);
        }
        record.SetStatusRegistered();
        return;
    }
    // A status outside the enumeration cannot be stored: the record's status is
    // only ever set from the three values above.
    OnRegisterWithChangedParameters(id);
}

void NotificationRepository::SubscribeNotification(NotificationNameId id, const String& notificationName)
{
    Lock lock(this->repositoryMutex);
    if (this->registrationsById.find(id) != this->registrationsById.end())
    {
        OnLoadingKnownNotification(id);
    }
    NotificationRegistrationInfo info(id, notificationName);
    this->registrationsById.emplace(id, std::move(info));
}

void NotificationRepository::UnregisterNotification(NotificationNameId id)
{
    Lock lock(this->repositoryMutex);
    auto found = this->registrationsById.find(id);
    if (found == this->registrationsById.end())
    {
        OnQueryUnknown(id);
    }
    if (!found->second.IsRegistered())
    {
        OnUnregisterNotRegisteredNotification(id);
    }
    found->second.SetStatusUnregistered();
}

void NotificationRepository::RemoveNotification(NotificationNameId id)
{
    Lock lock(this->repositoryMutex);
    auto found = this->registrationsById.find(id);
    if (found == this->registrationsById.end())
    {
        OnRemoveUnknown(id);
    }
    if (!found->second.IsSubscribed() && !found->second.IsUnRegistered())
    {
        OnRemoveNotUnregisteredNotification(id);
    }
    this->registrationsById.erase(found);
}

bool NotificationRepository::IsEqual(const NotificationRegistrationInfo& info, const String& notificationName,
    const String& senderName, Severity severity, PayloadTypeId payloadTypeId)
{
    return info.GetNotificationName() == notificationName && info.GetSenderName() == senderName &&
           info.GetSeverity() == severity && info.GetPayloadTypeId() == payloadTypeId;
}

const NotificationRegistrationInfo& NotificationRepository::GetImpl(NotificationNameId id) const
{
    auto found = this->registrationsById.find(id);
    if (found == this->registrationsById.end())
    {
        OnQueryUnknown(id);
    }
    return found->second;
}

void NotificationRepository::OnQueryUnknown(NotificationNameId id)
{
    throw InvalidOperationException("NotificationRepository: Tried to query unknown NotificationNameId={0}.", id);
}

void NotificationRepository::OnLoadingKnownNotification(NotificationNameId id)
{
    throw InvalidOperationException(
        "NotificationRepository: Tried to load already known NotificationNameId={0}.", id);
}

void NotificationRepository::OnRegisterAlreadyRegisteredNotification(NotificationNameId id)
{
    throw InvalidOperationException(
        "NotificationRepository: Tried to register already registered NotificationNameId={0}.", id);
}

void NotificationRepository::OnRegisterWithChangedParameters(NotificationNameId id)
{
    throw InvalidOperationException("NotificationRepository: Tried to register a loaded or unregistered notification "
                                    "with changed parameters. NotificationNameId={0}",
        id);
}

void NotificationRepository::OnUnregisterNotRegisteredNotification(NotificationNameId id)
{
    throw InvalidOperationException(
        "NotificationRepository: Tried to unregister NotificationNameId={0} that has not been registered.", id);
}

void NotificationRepository::OnRemoveUnknown(NotificationNameId id)
{
    throw InvalidOperationException("NotificationRepository: Tried to remove an unknown NotificationNameId={0}.", id);
}

void NotificationRepository::OnRemoveNotUnregisteredNotification(NotificationNameId id)
{
    throw InvalidOperationException(
        "NotificationRepository: Tried to remove an NotificationNameId={0} that had not been unregistered.", id);
}

} // namespace Kiv::System::Nm::Internal::NotificationBroker
