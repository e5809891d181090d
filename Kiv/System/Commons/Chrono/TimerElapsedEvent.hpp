#pragma once

#include <cstddef>

#include "Kiv/delegate.hpp"
#include "Kiv/System/Commons/Chrono/Internal/SubscriberList.hpp"

namespace Kiv::System::Commons::Chrono
{

class Timer;

// The elapsed event of a Timer: the delegates that the timer calls at every
// interval, the most recently added first.
//
// Add and Remove may be called from any thread, also from a subscriber while
// the timer calls it; the timer thread never waits for them. A delegate
// that Remove took out is not called any more, and Remove returns only once
// a call of it in flight on another thread has returned, so its object may
// be destroyed right after. Owners need no lock of their own for this.
class TimerElapsedEvent
{
public:
    using Delegate = Kiv::delegate<void()>;

    TimerElapsedEvent() = default;
    TimerElapsedEvent(const TimerElapsedEvent&) = delete;
    TimerElapsedEvent& operator=(const TimerElapsedEvent&) = delete;

    // Puts a copy at the front. Refuses an empty delegate (Kiv::Exception "As
    // argument passed delegate is not valid.") and a lambda delegate, which
    // could never be found again for removal ("Lambda delegates are not
    // supported by events.").
    void Add(const Delegate& handler);
    // Removes every entry equal to handler; an unknown or empty delegate
    // changes nothing.
    void Remove(const Delegate& handler);

    bool IsEmpty() const
    {
        return this->subscribers.IsEmpty();
    }

private:
    friend class Timer;

    Internal::SubscriberList<Delegate> subscribers;
};

} // namespace Kiv::System::Commons::Chrono
