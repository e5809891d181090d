#pragma once

#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/Threading/Mutex.hpp"

#include <memory>
#include <mutex>
#include <utility>

namespace Kiv::System::Nm::Internal::NotificationBroker
{

// The one current state object of the broker (its subscription state), which
// callers use while another thread may swap it.
//
// Callers run the state's operations outside the holder's mutex, and those
// operations can take long (they send notifications and log). So Get hands out
// a shared reference that pins the object: a Replace meanwhile installs the
// new state at once, and the replaced one is destroyed when the last caller
// that read it has returned, never under a running call.
//
// Locking: the recursive mutex guards the pointer only; it is never held while
// a state's operation runs.
template <class TState>
class StateHolder
{
public:
    explicit StateHolder(std::unique_ptr<TState> initial) : mutex(true), state(CheckNotNull(std::move(initial)))
    {
    }

    ~StateHolder()
    {
        std::shared_ptr<TState> last;
        {
            std::lock_guard<Commons::Threading::Mutex> lock(this->mutex);
            last = std::move(this->state);
        }
    }

    StateHolder(const StateHolder&) = delete;
    StateHolder& operator=(const StateHolder&) = delete;

    // The current state, alive for as long as the caller keeps the pointer.
    std::shared_ptr<TState> Get() const
    {
        std::lock_guard<Commons::Threading::Mutex> lock(this->mutex);
        return this->state;
    }

    void Replace(std::unique_ptr<TState> next)
    {
        std::shared_ptr<TState> previous(CheckNotNull(std::move(next)));
        {
            std::lock_guard<Commons::Threading::Mutex> lock(this->mutex);
            this->state.swap(previous);
        }
        // previous is released here, outside the mutex; callers still running
        // on it keep it alive until they return.
    }

private:
    static std::unique_ptr<TState> CheckNotNull(std::unique_ptr<TState> candidate)
    {
        if (candidate == nullptr)
        {
            throw Commons::ArgumentNullException(Commons::ArgumentNullException::defaultMessage, "state");
        }
        return candidate;
    }

    mutable Commons::Threading::Mutex mutex;
    std::shared_ptr<TState> state;
};

} // namespace Kiv::System::Nm::Internal::NotificationBroker
