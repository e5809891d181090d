#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationDispatcherRepository.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <mutex>

namespace Kiv::System::Nm::Internal::NotificationBroker
{

using Commons::InvalidOperationException;
using Commons::Threading::Mutex;

NotificationDispatcherRepository::NotificationDispatcherRepository() = default;

NotificationDispatcherRepository::~NotificationDispatcherRepository() = default;

NotificationDispatcherId NotificationDispatcherRepository::Add(
    const String& dispatcherName, const DispatcherServicePtr& dispatcherService)
{
    std::lock_guard<Mutex> mapGuard(this->mapMutex);
    const RepositoryEntry entry{dispatcherName, dispatcherService};
    if (this->ContainsIf(PredicateEqualsValue(entry)))
    {
        this->OnAddDuplicate(entry);
    }
    NotificationDispatcherId dispatcherId;
    {
        std::lock_guard<Mutex> idGuard(this->nextIdMutex);
        // Ids are never reused; once they are used up a registration fails
        // rather than being given the invalid id 0.
        if (this->nextId.GetRemaining() == 0)
        {
            throw InvalidOperationException(
                "NotificationDispatcherRepository: no dispatcher id left for dispatcher: {0}", dispatcherName);
        }
        dispatcherId = this->nextId.Take();
    }
    this->AddEntry(dispatcherId, entry);
    return dispatcherId;
}

void NotificationDispatcherRepository::Remove(NotificationDispatcherId dispatcherId)
{
    std::lock_guard<Mutex> guard(this->mapMutex);
    this->RemoveEntry(dispatcherId);
}

NotificationDispatcherRepository::DispatcherServicePtr NotificationDispatcherRepository::GetService(
    NotificationDispatcherId dispatcherId) const
{
    std::lock_guard<Mutex> guard(this->mapMutex);
    return this->GetEntry(dispatcherId).dispatcherService;
}

String NotificationDispatcherRepository::GetDispatcherName(NotificationDispatcherId dispatcherId) const
{
    std::lock_guard<Mutex> guard(this->mapMutex);
    return this->GetEntry(dispatcherId).dispatcherName;
}

NotificationDispatcherId NotificationDispatcherRepository::GetDispatcherId(const String& dispatcherName) const
{
    const String text = String::Format("tried to query unknown dispatcher: {0}", dispatcherName);
    std::lock_guard<Mutex> guard(this->mapMutex);
    const auto found = this->FindFirst(PredicateEuqalsName(dispatcherName));
    if (found == this->GetMap().end())
    {
        this->OnQueryUnknown(text);
    }
    return found->first;
}

bool NotificationDispatcherRepository::Contains(NotificationDispatcherId dispatcherId) const
{
    std::lock_guard<Mutex> guard(this->mapMutex);
    return this->ContainsId(dispatcherId);
}

bool NotificationDispatcherRepository::Contains(const String& dispatcherName) const
{
    std::lock_guard<Mutex> guard(this->mapMutex);
    return this->ContainsIf(PredicateEuqalsName(dispatcherName));
}

std::size_t NotificationDispatcherRepository::Count() const
{
    std::lock_guard<Mutex> guard(this->mapMutex);
    return this->CountEntries();
}

void NotificationDispatcherRepository::OnAddDuplicate(const RepositoryEntry& entry) const
{
    throw InvalidOperationException(
        "NotificationDispatcherRepository: tried to add duplicate dispatcher: {0}", entry.dispatcherName);
}

void NotificationDispatcherRepository::OnRemoveUnknown(NotificationDispatcherId dispatcherId) const
{
    throw InvalidOperationException(
        "NotificationDispatcherRepository: tried to remove unknown dispatcher: {0}", dispatcherId);
}

void NotificationDispatcherRepository::OnQueryUnknown(NotificationDispatcherId dispatcherId) const
{
    throw InvalidOperationException("NotificationDispatcherRepository:: tried to query unknown: {0}", dispatcherId);
}

void NotificationDispatcherRepository::OnQueryUnknown(const String& text) const
{
    throw InvalidOperationException("NotificationDispatcherRepository: {0}", text);
}

} // namespace Kiv::System::Nm::Internal::NotificationBroker
