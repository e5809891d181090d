#pragma once

#include <forward_list>
#include <memory>

#include "Kiv/Exception.hpp"
#include "Kiv/delegate.hpp"

namespace Kiv
{

template <class S>
class Event;

// A list of subscribed delegates. Subscribers add their delegate and later
// remove it again by delegate equality; raising calls the most recently added
// delegate first.
//
// Locking: the event has no lock of its own; its owner serialises Add, Remove
// and Raise under the owner's lock. Raise walks an immutable snapshot of the
// list, so a handler may add or remove delegates of the same event while it
// runs (the change applies from the next Raise), and raising allocates
// nothing.
template <class R, class... Args>
class Event<R(Args...)>
{
public:
    using Delegate = delegate<R(Args...)>;

    // Puts a copy at the front. Refuses empty and lambda delegates, since a
    // lambda could never be found again for removal.
    void Add(const Delegate& handler)
    {
        if (!handler.IsValid())
        {
            throw Kiv::Exception("As argument passed delegate is not valid.");
        }
        if (handler.IsLambda())
        {
            throw Kiv::Exception("Lambda delegates are not supported by events.");
        }
        auto next = this->handlers ? std::make_shared<List>(*this->handlers) : std::make_shared<List>();
        next->push_front(handler);
        this->handlers = std::move(next);
    }

    // Removes every entry equal to handler; an unknown or empty delegate
    // changes nothing.
    void Remove(const Delegate& handler)
    {
        if (!this->handlers || !handler.IsValid())
        {
            return;
        }
        auto next = std::make_shared<List>(*this->handlers);
        next->remove_if([&handler](const Delegate& entry) { return entry == handler; });
        this->handlers = next->empty() ? nullptr : std::move(next);
    }

    // Reference arguments pass through, so a later handler sees what an
    // earlier one changed. An exception of a handler ends the raise.
    void Raise(Args... args) const
    {
        const std::shared_ptr<const List> snapshot = this->handlers;
        if (!snapshot)
        {
            return;
        }
        for (const Delegate& entry : *snapshot)
        {
            entry(args...);
        }
    }

    bool IsEmpty() const noexcept
    {
        return !this->handlers;
    }

private:
    using List = std::forward_list<Delegate>;

    std::shared_ptr<const List> handlers;
};

} // namespace Kiv
