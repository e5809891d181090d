#pragma once

#include <cstddef>
#include <unordered_map>
#include <utility>

namespace Kiv::System::Nm::Internal
{

// A keyed repository of entries. Derived supplies the failure hooks, each of
// which raises: OnAddDuplicate (entry), OnRemoveUnknown (id) and
// OnQueryUnknown (id).
//
// Not locked: the derived repository takes its own lock around every call,
// and hands out copies of entries, never references into the map, which
// another thread may change as soon as the lock is released.
template <class Id, class Entry, class Derived, class Map = std::unordered_map<Id, Entry>>
class Repository
{
public:
    using IdType = Id;
    using EntryType = Entry;
    using MapType = Map;
    using ValueType = typename Map::value_type;

    // The predicate that compares entries with operator==.
    static auto PredicateEqualsValue(const Entry& entry)
    {
        return [entry](const ValueType& element) { return element.second == entry; };
    }

protected:
    Repository() = default;
    ~Repository() = default;
    Repository(const Repository&) = delete;
    Repository& operator=(const Repository&) = delete;

    // The first element, in the map's iteration order, for which the
    // predicate holds; end() when none does.
    template <class Predicate>
    typename Map::const_iterator FindFirst(Predicate predicate) const
    {
        for (auto it = this->map.begin(); it != this->map.end(); ++it)
        {
            if (predicate(*it))
            {
                return it;
            }
        }
        return this->map.end();
    }

    template <class Predicate>
    bool ContainsIf(Predicate predicate) const
    {
        return this->FindFirst(std::move(predicate)) != this->map.end();
    }

    // An entry equal to the new one is a duplicate, whatever its id.
    void AddEntry(const Id& id, const Entry& entry)
    {
        if (this->ContainsIf(PredicateEqualsValue(entry)) || this->map.find(id) != this->map.end())
        {
            this->GetDerived().OnAddDuplicate(entry);
        }
        this->map.emplace(id, entry);
    }

    void RemoveEntry(const Id& id)
    {
        const auto found = this->map.find(id);
        if (found == this->map.end())
        {
            this->GetDerived().OnRemoveUnknown(id);
        }
        this->map.erase(found);
    }

    // A copy: the entry may be removed as soon as the caller's lock is gone.
    Entry GetEntry(const Id& id) const
    {
        const auto found = this->map.find(id);
        if (found == this->map.end())
        {
            this->GetDerived().OnQueryUnknown(id);
        }
        return found->second;
    }

    bool ContainsId(const Id& id) const
    {
        return this->map.find(id) != this->map.end();
    }

    std::size_t CountEntries() const
    {
        return this->map.size();
    }

    const Map& GetMap() const
    {
        return this->map;
    }

private:
    Derived& GetDerived() { return static_cast<Derived&>(*this); }
    const Derived& GetDerived() const { return static_cast<const Derived&>(*this); }

    Map map;
};

} // namespace Kiv::System::Nm::Internal
