#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationNameRepository.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <algorithm>
#include <mutex>

namespace Kiv::System::Nm::Internal::NotificationBroker
{

using Commons::InvalidOperationException;

NotificationNameRepository::NotificationNameRepository(std::size_t maximumNameCount)
    : idMutex(true), repositoryMutex(true), maximumNameCount(maximumNameCount)
{
}

NotificationNameRepository::~NotificationNameRepository()
{
    // A parent always has a smaller id than its children (prefixes are created
    // first, and a node with children cannot be removed and re-added). Going
    // up from the smallest id, each node's parent is gone already, so no node
    // searches its parent's child list: the teardown stays linear however many
    // children a node has.
    this->namesByFullName.clear();
    std::vector<NotificationNameId> ids;
    ids.reserve(this->namesById.size());
    for (const auto& entry : this->namesById)
    {
        ids.push_back(entry.first);
    }
    std::sort(ids.begin(), ids.end());
    for (NotificationNameId id : ids)
    {
        this->namesById.erase(id);
    }
}

NotificationNameId NotificationNameRepository::Add(const String& name)
{
    std::lock_guard<Commons::Threading::Mutex> lock(this->repositoryMutex);
    return this->AddImpl(name);
}

NotificationNameId NotificationNameRepository::AddOrGetId(const String& name)
{
    std::lock_guard<Commons::Threading::Mutex> lock(this->repositoryMutex);
    auto found = this->namesByFullName.find(name);
    if (found != this->namesByFullName.end())
    {
        return found->second->GetId();
    }
    return this->AddImpl(name);
}

bool NotificationNameRepository::Contains(NotificationNameId id) const
{
    std::lock_guard<Commons::Threading::Mutex> lock(this->repositoryMutex);
    return this->namesById.find(id) != this->namesById.end();
}

bool NotificationNameRepository::Contains(const String& name) const
{
    std::lock_guard<Commons::Threading::Mutex> lock(this->repositoryMutex);
    return this->ContainsImpl(name);
}

NotificationNameId NotificationNameRepository::GetId(const String& name) const
{
    std::lock_guard<Commons::Threading::Mutex> lock(this->repositoryMutex);
    return this->GetName(name).GetId();
}

String NotificationNameRepository::GetFullName(NotificationNameId id) const
{
    std::lock_guard<Commons::Threading::Mutex> lock(this->repositoryMutex);
    return this->GetNode(id).GetFullName();
}

bool NotificationNameRepository::HasChildren(NotificationNameId id) const
{
    std::lock_guard<Commons::Threading::Mutex> lock(this->repositoryMutex);
    return this->HasChildrenImpl(id);
}

bool NotificationNameRepository::HasParent(NotificationNameId id) const
{
    std::lock_guard<Commons::Threading::Mutex> lock(this->repositoryMutex);
    return this->GetNode(id).HasParent();
}

std::vector<NotificationNameId> NotificationNameRepository::GetMatchingIds(NotificationNameId id) const
{
    std::lock_guard<Commons::Threading::Mutex> lock(this->repositoryMutex);
    return this->GetNode(id).GetAllIds();
}

void NotificationNameRepository::Remove(NotificationNameId id)
{
    std::lock_guard<Commons::Threading::Mutex> lock(this->repositoryMutex);
    if (this->HasChildrenImpl(id))
    {
        OnRemoveWithChildren(id);
    }
    auto found = this->namesById.find(id);
    if (found == this->namesById.end())
    {
        OnRemoveUnknown(id);
    }
    NotificationName* node = found->second.get();
    for (auto entry = this->namesByFullName.begin(); entry != this->namesByFullName.end(); ++entry)
    {
        if (entry->second == node)
        {
            this->namesByFullName.erase(entry);
            break;
        }
    }
    this->namesById.erase(found);
}

bool NotificationNameRepository::ContainsImpl(const String& name) const
{
    return this->namesByFullName.find(name) != this->namesByFullName.end();
}

bool NotificationNameRepository::HasChildrenImpl(NotificationNameId id) const
{
    return this->GetNode(id).HasChildren();
}

const NotificationName& NotificationNameRepository::GetName(const String& name) const
{
    auto found = this->namesByFullName.find(name);
    if (found == this->namesByFullName.end())
    {
        OnQueryUnknown(name);
    }
    return *found->second;
}

const NotificationName& NotificationNameRepository::GetNode(NotificationNameId id) const
{
    auto found = this->namesById.find(id);
    if (found == this->namesById.end())
    {
        OnQueryUnknown(id);
    }
    return *found->second;
}

NotificationName* NotificationNameRepository::GetParent(const String& parentName)
{
    if (parentName.empty())
    {
        return nullptr;
    }
    auto found = this->namesByFullName.find(parentName);
    if (found != this->namesByFullName.end())
    {
        return found->second;
    }
    const NotificationNameId parentId = this->AddImpl(parentName);
    return this->namesById.at(parentId).get();
}

NotificationNameId NotificationNameRepository::AddImpl(const String& name)
{
    if (this->ContainsImpl(name))
    {
        OnAddDuplicate(name);
    }
    // Checked for the whole chain before the first node is made, so that a
    // failing addition leaves no prefixes behind.
    this->EnsureRoomFor(name);

    const NameSegments segments = Split(name);
    NotificationName* parent = this->GetParent(GetParentName(segments));

    NotificationNameId id;
    {
        std::lock_guard<Commons::Threading::Mutex> idLock(this->idMutex);
        id = this->nextId.Take();
    }
    auto node = std::make_unique<NotificationName>(id, GetLeafName(segments), parent);
    auto inserted = this->namesById.emplace(id, std::move(node));
    this->namesByFullName.emplace(name, inserted.first->second.get());
    return id;
}

std::size_t NotificationNameRepository::CountMissingNodes(const String& name) const
{
    std::size_t missing = 0;
    String current = name;
    while (!this->ContainsImpl(current))
    {
        ++missing;
        current = GetParentName(Split(current));
        if (current.empty())
        {
            break;
        }
    }
    return missing;
}

void NotificationNameRepository::EnsureRoomFor(const String& name)
{
    const std::size_t missing = this->CountMissingNodes(name);
    if (this->namesById.size() + missing > this->maximumNameCount)
    {
        OnRepositoryFull(name, this->maximumNameCount);
    }
    std::lock_guard<Commons::Threading::Mutex> idLock(this->idMutex);
    if (this->nextId.GetRemaining() < missing)
    {
        OnIdsExhausted(name);
    }
}

NotificationNameRepository::NameSegments NotificationNameRepository::Split(const String& name)
{
    const String& separator = NotificationName::GetSeparator();
    NameSegments segments;
    String::size_type from = 0;
    for (auto at = name.find(separator.GetStdString()); at != String::npos;
         at = name.find(separator.GetStdString(), from))
    {
        segments.push_back(name.substr(from, at - from));
        from = at + separator.size();
    }
    segments.push_back(name.substr(from));
    return segments;
}

String NotificationNameRepository::GetParentName(const NameSegments& segments)
{
    String parentName;
    for (std::size_t i = 0; i + 1 < segments.size(); ++i)
    {
        if (i != 0)
        {
            parentName += NotificationName::GetSeparator();
        }
        parentName += segments[i];
    }
    return parentName;
}

String NotificationNameRepository::GetLeafName(const NameSegments& segments)
{
    return segments.empty() ? String() : segments.back();
}

void NotificationNameRepository::OnRemoveUnknown(NotificationNameId id)
{
    throw InvalidOperationException("NotificationNameRepository: Repository does not contain id={0}", id);
}

void NotificationNameRepository::OnQueryUnknown(NotificationNameId id)
{
    throw InvalidOperationException("NotificationNameRepository: Repository does not contain id={0}", id);
}

void NotificationNameRepository::OnQueryUnknown(const String& name)
{
    throw InvalidOperationException("NotificationNameRepository: {0}",
        String::Format("tried to query unknown notification name: {0}", name));
}

void NotificationNameRepository::OnRemoveWithChildren(NotificationNameId id)
{
    throw InvalidOperationException("NotificationNameRepository: Tried to remove id={0}, but it has children!", id);
}

void NotificationNameRepository::OnAddDuplicate(const String& name)
{
    throw InvalidOperationException("NotificationNameRepository: Tried to add duplicate notification name: {0}", name);
}

void NotificationNameRepository::OnRepositoryFull(const String& name, std::size_t maximumNameCount)
{
    throw InvalidOperationException(
        "NotificationNameRepository: Cannot add notification name {0}: the repository holds its maximum of {1} names.",
        name, maximumNameCount);
}

void NotificationNameRepository::OnIdsExhausted(const String& name)
{
    throw InvalidOperationException(
        "NotificationNameRepository: Cannot add notification name {0}: all notification name ids are used up.", name);
}

} // namespace Kiv::System::Nm::Internal::NotificationBroker
