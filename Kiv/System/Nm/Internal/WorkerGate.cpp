#include "Kiv/System/Nm/Internal/WorkerGate.hpp"

#include "Kiv/System/Commons/Threading/Thread.hpp"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace Kiv::System::Nm::Internal
{

struct WorkerGateState
{
    std::mutex mutex;
    std::condition_variable changed;
    // The worker uses its owner's state (between calls).
    bool inside = false;
    // Set by the owner while the worker is not inside.
    bool abandoned = false;
    bool finished = false;
};

namespace
{
struct AbandonedWorker
{
    std::unique_ptr<Commons::Threading::Thread> thread;
    std::shared_ptr<WorkerGateState> state;
};

// Never destroyed: an abandoned worker may still run at exit, and destroying
// its thread object would wait for it.
struct AbandonedWorkers
{
    std::mutex mutex;
    std::vector<AbandonedWorker> workers;
};

AbandonedWorkers& GetAbandonedWorkers()
{
    static auto* workers = new AbandonedWorkers();
    return *workers;
}
} // namespace

WorkerGate::Hold::Hold(WorkerGate& gate) : state(gate.state)
{
    std::lock_guard<std::mutex> guard(this->state->mutex);
    if (this->state->abandoned)
    {
        this->state->finished = true;
        throw Abandoned();
    }
    this->state->inside = true;
}

WorkerGate::Hold::~Hold()
{
    std::lock_guard<std::mutex> guard(this->state->mutex);
    this->state->inside = false;
    this->state->finished = true;
    this->state->changed.notify_all();
}

void WorkerGate::Hold::Leave()
{
    std::lock_guard<std::mutex> guard(this->state->mutex);
    this->state->inside = false;
    this->state->changed.notify_all();
}

void WorkerGate::Hold::Reenter()
{
    std::lock_guard<std::mutex> guard(this->state->mutex);
    if (this->state->abandoned)
    {
        throw Abandoned();
    }
    this->state->inside = true;
}

WorkerGate::WorkerGate() : state(std::make_shared<WorkerGateState>())
{
}

WorkerGate::~WorkerGate() = default;

bool WorkerGate::WaitFinished(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock<std::mutex> lock(this->state->mutex);
    return this->state->changed.wait_until(lock, deadline, [this] { return this->state->finished; });
}

bool WorkerGate::Abandon(std::chrono::milliseconds wait)
{
    std::unique_lock<std::mutex> lock(this->state->mutex);
    this->state->changed.wait_for(
        lock, wait, [this] { return !this->state->inside || this->state->finished; });
    if (this->state->inside || this->state->finished)
    {
        return false;
    }
    this->state->abandoned = true;
    return true;
}

void WorkerGate::KeepAbandoned(std::unique_ptr<Commons::Threading::Thread> thread)
{
    {
        AbandonedWorkers& workers = GetAbandonedWorkers();
        std::lock_guard<std::mutex> guard(workers.mutex);
        workers.workers.push_back(AbandonedWorker{std::move(thread), this->state});
    }
    ReapAbandoned();
}

std::size_t WorkerGate::ReapAbandoned()
{
    std::vector<AbandonedWorker> left;
    std::size_t running = 0;
    {
        AbandonedWorkers& workers = GetAbandonedWorkers();
        std::lock_guard<std::mutex> guard(workers.mutex);
        auto keep = workers.workers.begin();
        for (auto& worker : workers.workers)
        {
            bool finished = false;
            {
                std::lock_guard<std::mutex> state(worker.state->mutex);
                finished = worker.state->finished;
            }
            if (finished)
            {
                left.push_back(std::move(worker));
            }
            else
            {
                *keep++ = std::move(worker);
                ++running;
            }
        }
        workers.workers.erase(keep, workers.workers.end());
    }
    // Outside the list's lock: each destructor waits for its routine to
    // return, which it is about to.
    left.clear();
    return running;
}

} // namespace Kiv::System::Nm::Internal
