#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"

#include <vector>

namespace Kiv::System::Nm::Internal::NotificationBroker
{

// One node of the tree of dotted notification names: "Kiv.Plc.State" is the
// node "State" below "Plc" below the top-level node "Kiv", and each of them is
// a name of its own, so subscribing to a prefix reaches everything below it.
//
// Nodes are owned by NotificationNameRepository; parent and children are
// non-owning links that the nodes keep consistent themselves (a node enters
// its parent on construction and leaves it on destruction). Not thread-safe:
// the repository's mutex guards every node.
class NotificationName
{
public:
    // Adds the new node to the parent's children when parent is not null.
    NotificationName(NotificationNameId id, const String& name, NotificationName* parent);
    NotificationName(NotificationNameId id, const String& name, NotificationName& parent);
    // Leaves the parent; the children become top-level nodes.
    ~NotificationName();

    NotificationName(const NotificationName&) = delete;
    NotificationName& operator=(const NotificationName&) = delete;

    static const String& GetSeparator();

    NotificationNameId GetId() const
    {
        return this->id;
    }

    // The node's own segment, without separators; may be empty.
    const String& GetName() const
    {
        return this->name;
    }

    bool HasParent() const
    {
        return this->parent != nullptr;
    }

    bool HasChildren() const
    {
        return !this->children.empty();
    }

    // InvalidOperationException for a top-level node.
    NotificationName& GetParent() const;

    // The segments of the node and its ancestors joined by the separator.
    String GetFullName() const;

    // The ids from the top-level ancestor down to this node, this node last.
    std::vector<NotificationNameId> GetAllIds() const;
    void GetAllIds(std::vector<NotificationNameId>& ids) const;

    // No duplicate check: only the constructor adds.
    void AddChild(NotificationName* child);
    // Removes every occurrence; an absent child is ignored.
    void RemoveChild(NotificationName* child);
    void RemoveParent();

private:
    static const String separator;

    NotificationNameId id;
    String name;
    NotificationName* parent;
    // In creation order.
    std::vector<NotificationName*> children;
};

} // namespace Kiv::System::Nm::Internal::NotificationBroker
