#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Kiv::System::Commons::Chrono::Internal
{

// The subscribers of a timer: changed by any thread while the timer thread
// calls them.
//
// Locking: changeLock guards the current list, an immutable snapshot that a
// change replaces by a new one, so a subscriber may add or remove
// subscribers, itself included, while it runs. The walker never waits for
// changeLock: it only tries it, and while a change holds it, it walks the
// list it pinned last (removals still take effect through the entries'
// flags, additions at its next try).
//
// Lifetime: a subscriber that is removed is not called any more, also not by
// a walk that pinned it before, and Remove returns only once a call of it in
// flight on another thread has returned. So a subscriber may be destroyed as
// soon as its removal returns. Removing the subscriber that the calling
// thread itself is running does not wait (it could never end).
//
// One thread walks a list at a time (the timer thread); a thread that walks
// next is ordered after it (the timer service joins its old thread first).
template <class T>
class SubscriberList
{
public:
    class Entry
    {
    public:
        explicit Entry(T value)
            : value(std::move(value))
        {
        }

        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

    private:
        friend class SubscriberList;

        const T value;
        // Cleared by the removal, before it looks at caller.
        std::atomic<bool> active{true};
        // The thread that is calling the subscriber; the default id when none.
        std::atomic<std::thread::id> caller{};
    };

    using Entries = std::vector<std::shared_ptr<Entry>>;
    using Snapshot = std::shared_ptr<const Entries>;

    SubscriberList() = default;
    SubscriberList(const SubscriberList&) = delete;
    SubscriberList& operator=(const SubscriberList&) = delete;

    void AddFront(T value)
    {
        auto entry = std::make_shared<Entry>(std::move(value));
        const std::lock_guard<std::mutex> guard(this->changeLock);
        auto next = std::make_shared<Entries>();
        next->reserve((this->current ? this->current->size() : 0) + 1);
        next->push_back(std::move(entry));
        if (this->current)
        {
            next->insert(next->end(), this->current->begin(), this->current->end());
        }
        this->current = std::move(next);
    }

    // Removes every subscriber for which matches(value) is true and waits for
    // their calls in flight on other threads. A throwing predicate changes
    // nothing.
    template <class Predicate>
    std::size_t RemoveIf(Predicate matches)
    {
        Entries removed;
        {
            const std::lock_guard<std::mutex> guard(this->changeLock);
            if (!this->current)
            {
                return 0;
            }
            auto next = std::make_shared<Entries>();
            for (const std::shared_ptr<Entry>& entry : *this->current)
            {
                (matches(entry->value) ? removed : *next).push_back(entry);
            }
            if (removed.empty())
            {
                return 0;
            }
            for (const std::shared_ptr<Entry>& entry : removed)
            {
                entry->active.store(false);
            }
            this->current = next->empty() ? Snapshot() : Snapshot(std::move(next));
        }
        // Outside the lock: the call we wait for may itself change the list.
        for (const std::shared_ptr<Entry>& entry : removed)
        {
            WaitForCallInFlight(*entry);
        }
        return removed.size();
    }

    // For the walking thread only; never waits.
    Snapshot PinForWalk()
    {
        const std::unique_lock<std::mutex> guard(this->changeLock, std::try_to_lock);
        if (guard.owns_lock())
        {
            this->pinned = this->current;
        }
        return this->pinned;
    }

    bool IsEmpty() const
    {
        const std::lock_guard<std::mutex> guard(this->changeLock);
        return !this->current || this->current->empty();
    }

    // Calls call(value) of the entry unless it was removed; false when it
    // was. Touches nothing but the entry, so the list may be gone meanwhile.
    template <class Call>
    static bool Invoke(Entry& entry, Call&& call)
    {
        // The store of caller before the load of active pairs with the
        // removal's store of active before its load of caller (all
        // sequentially consistent): either this call sees the removal, or
        // the removal sees this call and waits for it.
        entry.caller.store(std::this_thread::get_id());
        const CallerReset reset{entry};
        if (!entry.active.load())
        {
            return false;
        }
        call(entry.value);
        return true;
    }

private:
    struct CallerReset
    {
        Entry& entry;

        ~CallerReset()
        {
            this->entry.caller.store(std::thread::id());
            this->entry.caller.notify_all();
        }
    };

    static void WaitForCallInFlight(Entry& entry)
    {
        const std::thread::id self = std::this_thread::get_id();
        for (std::thread::id caller = entry.caller.load(); caller != std::thread::id() && caller != self;
             caller = entry.caller.load())
        {
            entry.caller.wait(caller);
        }
    }

    mutable std::mutex changeLock;
    // Guarded by changeLock.
    Snapshot current;
    // The walker's own: written under changeLock, read by the walker alone.
    Snapshot pinned;
};

} // namespace Kiv::System::Commons::Chrono::Internal
