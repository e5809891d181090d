#pragma once

#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/delegate.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Kiv::Plc::Commons::Esm
{
class ITask;
} // namespace Kiv::Plc::Commons::Esm

namespace Kiv::Plc::Commons::Internal::Domain
{

// The handlers of one task event (or of the domain's any-task events), read by
// task threads every cycle and changed by slow threads while tasks run.
//
// Readers (Invoke) take no lock and allocate nothing: they count themselves in
// one of two reader counters (chosen by the current epoch), load the current
// immutable snapshot and call it. Writers (Add, Remove) are serialised by
// writerMutex: they build a new snapshot, publish it, advance the epoch and
// wait until the passes counted under the previous epoch are over; only then
// is the old snapshot freed and the change returns. So a handler removed is
// never called after Remove returns, and a handler added is called from the
// next pass on. The wait is bounded (drainTimeout): a pass that does not end
// keeps the old snapshot alive (it is retired, not freed) and the writer
// reports it and returns. A handler may change the list it is called from: the
// writer does not wait for the pass of its own thread.
class TaskHandlerList : private Kiv::System::Commons::Diagnostics::Logging::Loggable<TaskHandlerList>
{
public:
    using Handler = Kiv::delegate<void(const Kiv::Plc::Commons::Esm::ITask*)>;
    using Handlers = std::vector<Handler>;

    explicit TaskHandlerList(std::chrono::milliseconds drainTimeout = std::chrono::seconds(10));
    TaskHandlerList(const TaskHandlerList&) = delete;
    TaskHandlerList& operator=(const TaskHandlerList&) = delete;
    ~TaskHandlerList();

    // Appends; throws for an empty or lambda delegate (nothing changes then).
    void Add(const Handler& handler);
    // Removes every equal delegate.
    void Remove(const Handler& handler);
    // Calls every handler in order with the task. An exception of a handler
    // ends the pass and propagates.
    void Invoke(const Kiv::Plc::Commons::Esm::ITask* task) const;
    std::size_t GetCount() const;

private:
    class PassGuard;

    void Publish(std::unique_ptr<const Handlers> next);

    std::chrono::milliseconds drainTimeout;
    std::atomic<const Handlers*> current;
    mutable std::atomic<std::uint64_t> epoch{0};
    mutable std::atomic<std::uint32_t> readers[2] = {0, 0};
    std::mutex writerMutex;                            // guards writes and retired
    std::vector<std::unique_ptr<const Handlers>> retired; // snapshots a pass never released
};

} // namespace Kiv::Plc::Commons::Internal::Domain
