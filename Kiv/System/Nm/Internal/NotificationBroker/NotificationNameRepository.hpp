#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Threading/Mutex.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/IdCounter.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationName.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"

#include <cstddef>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Kiv::System::Nm::Internal::NotificationBroker
{

// Every notification name that the broker has met, as a tree in which each
// dotted prefix is a node with an id of its own; the ids of a name and of its
// prefixes are what the broker thread matches subscriptions against.
//
// Names are never removed by the system's own flows, and any process may add
// them (a relaxed subscription adds the name it asks for), so the tree is
// bounded: an addition that would exceed the maximum number of names, or that
// would need more ids than are left, fails and adds nothing.
//
// Locking: every public operation holds repositoryMutex for its whole
// duration; idMutex guards nextId and is only ever taken inside
// repositoryMutex. Results are values: no caller keeps a pointer into the tree.
class NotificationNameRepository
{
public:
    // Room for every name a controller registers, prefixes included, with a
    // wide margin; bounded so that a flood of new names cannot exhaust memory.
    static constexpr std::size_t DefaultMaximumNameCount = 65536;

    explicit NotificationNameRepository(std::size_t maximumNameCount = DefaultMaximumNameCount);
    ~NotificationNameRepository();

    NotificationNameRepository(const NotificationNameRepository&) = delete;
    NotificationNameRepository& operator=(const NotificationNameRepository&) = delete;

    // Adds the name and its missing prefixes; a name present already fails.
    NotificationNameId Add(const String& name);
    // The id of the name, which is added (with its missing prefixes) when new.
    NotificationNameId AddOrGetId(const String& name);
    bool Contains(NotificationNameId id) const;
    // Exact string as it was added.
    bool Contains(const String& name) const;
    NotificationNameId GetId(const String& name) const;
    String GetFullName(NotificationNameId id) const;
    bool HasChildren(NotificationNameId id) const;
    bool HasParent(NotificationNameId id) const;
    // The ids of the name's ancestors from the top down, then the id itself.
    std::vector<NotificationNameId> GetMatchingIds(NotificationNameId id) const;
    // Only a name without children can be removed; its id is not reused.
    void Remove(NotificationNameId id);

    std::size_t GetMaximumNameCount() const
    {
        return this->maximumNameCount;
    }

private:
    using NameSegments = std::vector<String>;

    bool ContainsImpl(const String& name) const;
    bool HasChildrenImpl(NotificationNameId id) const;
    const NotificationName& GetName(const String& name) const;
    const NotificationName& GetNode(NotificationNameId id) const;
    NotificationName* GetParent(const String& parentName);
    NotificationNameId AddImpl(const String& name);
    // How many nodes adding the name creates: the name and its prefixes up to
    // the first one present.
    std::size_t CountMissingNodes(const String& name) const;
    void EnsureRoomFor(const String& name);

    static NameSegments Split(const String& name);
    static String GetParentName(const NameSegments& segments);
    static String GetLeafName(const NameSegments& segments);

    [[noreturn]] static void OnRemoveUnknown(NotificationNameId id);
    [[noreturn]] static void OnQueryUnknown(NotificationNameId id);
    [[noreturn]] static void OnQueryUnknown(const String& name);
    [[noreturn]] static void OnRemoveWithChildren(NotificationNameId id);
    [[noreturn]] static void OnAddDuplicate(const String& name);
    [[noreturn]] static void OnRepositoryFull(const String& name, std::size_t maximumNameCount);
    [[noreturn]] static void OnIdsExhausted(const String& name);

    // Owns every node.
    std::unordered_map<NotificationNameId, std::unique_ptr<NotificationName>> namesById;
    // Guarded by idMutex.
    IdCounter<NotificationNameId> nextId;
    mutable Commons::Threading::Mutex idMutex;
    // The string under which a node was added; byte-wise order.
    std::map<String, NotificationName*> namesByFullName;
    // Guards both maps.
    mutable Commons::Threading::Mutex repositoryMutex;
    const std::size_t maximumNameCount;
};

} // namespace Kiv::System::Nm::Internal::NotificationBroker
