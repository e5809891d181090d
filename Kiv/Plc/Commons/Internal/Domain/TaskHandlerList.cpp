#include "Kiv/Plc/Commons/Internal/Domain/TaskHandlerList.hpp"

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"

#include <algorithm>
#include <thread>

namespace Kiv::Plc::Commons::Internal::Domain
{

using Kiv::System::Commons::Diagnostics::Logging::LogFormat;
using Kiv::System::Commons::Diagnostics::Logging::LogLevel;

namespace
{

// The passes running on this thread, so that a writer called from a handler
// does not wait for the pass that called it. Deeper nesting is not tracked
// (such a writer then waits until its bound).
struct OwnPass
{
    const void* list;
    unsigned phase;
};
constexpr int MaxTrackedPasses = 8;
thread_local OwnPass ownPasses[MaxTrackedPasses];
thread_local int ownPassCount = 0;

std::uint32_t CountOwnPasses(const void* list, unsigned phase) noexcept
{
    std::uint32_t count = 0;
    for (int i = 0; i < std::min(ownPassCount, MaxTrackedPasses); ++i)
    {
        if (ownPasses[i].list == list && ownPasses[i].phase == phase)
        {
            ++count;
        }
    }
    return count;
}

} // namespace

class TaskHandlerList::PassGuard
{
public:
    explicit PassGuard(const TaskHandlerList& list) : list(list)
    {
        for (;;)
        {
            const std::uint64_t seen = list.epoch.load();
            phase = static_cast<unsigned>(seen & 1);
            list.readers[phase].fetch_add(1);
            // Counted under the epoch still current: a writer that advances it
            // from here on waits for this pass.
            if (list.epoch.load() == seen)
            {
                break;
            }
            list.readers[phase].fetch_sub(1);
        }
        if (ownPassCount < MaxTrackedPasses)
        {
            ownPasses[ownPassCount] = OwnPass{&list, phase};
        }
        ++ownPassCount;
    }
    PassGuard(const PassGuard&) = delete;
    PassGuard& operator=(const PassGuard&) = delete;
    ~PassGuard()
    {
        --ownPassCount;
        list.readers[phase].fetch_sub(1);
    }

private:
    const TaskHandlerList& list;
    unsigned phase = 0;
};

TaskHandlerList::TaskHandlerList(std::chrono::milliseconds drainTimeout)
    : drainTimeout(drainTimeout), current(new Handlers())
{
}

TaskHandlerList::~TaskHandlerList()
{
    delete current.load();
}

void TaskHandlerList::Add(const Handler& handler)
{
    if (!handler.IsValid())
    {
        throw Kiv::Exception("As argument passed delegate is not valid.");
    }
    if (handler.IsLambda())
    {
        throw Kiv::Exception("Lambda delegates are not supported by events.");
    }
    std::lock_guard<std::mutex> lock(writerMutex);
    auto next = std::make_unique<Handlers>(*current.load());
    next->push_back(handler);
    Publish(std::move(next));
}

void TaskHandlerList::Remove(const Handler& handler)
{
    std::lock_guard<std::mutex> lock(writerMutex);
    const Handlers& now = *current.load();
    if (std::find(now.begin(), now.end(), handler) == now.end())
    {
        return;
    }
    auto next = std::make_unique<Handlers>(now);
    next->erase(std::remove(next->begin(), next->end(), handler), next->end());
    Publish(std::move(next));
}

void TaskHandlerList::Invoke(const Kiv::Plc::Commons::Esm::ITask* task) const
{
    PassGuard pass(*this);
    for (const Handler& handler : *current.load())
    {
        handler(task);
    }
}

std::size_t TaskHandlerList::GetCount() const
{
    PassGuard pass(*this);
    return current.load()->size();
}

void TaskHandlerList::Publish(std::unique_ptr<const Handlers> next)
{
    std::unique_ptr<const Handlers> old(current.exchange(next.release()));
    const unsigned oldPhase = static_cast<unsigned>(epoch.fetch_add(1) & 1);
    const std::uint32_t own = CountOwnPasses(this, oldPhase);
    const auto deadline = std::chrono::steady_clock::now() + drainTimeout;
    while (readers[oldPhase].load() > own)
    {
        if (std::chrono::steady_clock::now() >= deadline)
        {
            // Freeing it could pull the handlers from under a running pass.
            LogFormat(log, LogLevel::Error,
                "A task handler pass did not end within {0} ms; its handler list is kept and the change goes on",
                drainTimeout.count());
            retired.push_back(std::move(old));
            return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    if (own != 0)
    {
        // The calling pass still walks the old list: keep it until the list goes.
        retired.push_back(std::move(old));
    }
}

} // namespace Kiv::Plc::Commons::Internal::Domain
