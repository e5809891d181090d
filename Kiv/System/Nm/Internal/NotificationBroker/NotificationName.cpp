#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationName.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <algorithm>

namespace Kiv::System::Nm::Internal::NotificationBroker
{

const String NotificationName::separator(".");

NotificationName::NotificationName(NotificationNameId id, const String& name, NotificationName* parent)
    : id(id), name(name), parent(parent)
{
    if (this->parent != nullptr)
    {
        this->parent->AddChild(this);
    }
}

NotificationName::NotificationName(NotificationNameId id, const String& name, NotificationName& parent)
    : NotificationName(id, name, &parent)
{
}

NotificationName::~NotificationName()
{
    if (this->parent != nullptr)
    {
        this->parent->RemoveChild(this);
    }
    for (NotificationName* child : this->children)
    {
        child->RemoveParent();
    }
}

const String& NotificationName::GetSeparator()
{
    return separator;
}

NotificationName& NotificationName::GetParent() const
{
    if (this->parent == nullptr)
    {
        throw Commons::InvalidOperationException(
            "{0}: NotificationName has no parent. Id={1}, name={2}", "GetParent", this->id, this->name);
    }
    return *this->parent;
}

String NotificationName::GetFullName() const
{
    if (this->parent == nullptr)
    {
        return this->name;
    }
    return this->parent->GetFullName() + separator + this->name;
}

std::vector<NotificationNameId> NotificationName::GetAllIds() const
{
    std::vector<NotificationNameId> ids;
    this->GetAllIds(ids);
    return ids;
}

void NotificationName::GetAllIds(std::vector<NotificationNameId>& ids) const
{
    if (this->parent != nullptr)
    {
        this->parent->GetAllIds(ids);
    }
    ids.push_back(this->id);
}

void NotificationName::AddChild(NotificationName* child)
{
    this->children.push_back(child);
}

void NotificationName::RemoveChild(NotificationName* child)
{
    this->children.erase(std::remove(this->children.begin(), this->children.end(), child), this->children.end());
}

void NotificationName::RemoveParent()
{
    this->parent = nullptr;
}

} // namespace Kiv::System::Nm::Internal::NotificationBroker
