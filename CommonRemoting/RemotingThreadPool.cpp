#include "CommonRemoting/RemotingThreadPool.hpp"

#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/RemotingEnvironment.hpp"
#include "CommonRemoting/RemotingPlatformFactory.hpp"
#include "CommonRemoting/TimeoutWatch.hpp"

#include <algorithm>
#include <exception>
#include <mutex>
#include <string>

namespace CommonRemoting
{

using Internal::RemotingLog;

namespace
{
// Reserving is only an optimisation; a huge configured maximum must not
// become a huge allocation up front.
constexpr std::uint32_t MaxReserved = 256;
} // namespace

RemotingThreadPool::RemotingThreadPool() : RemotingThreadPool(0, DefaultMaxThreads)
{
}

RemotingThreadPool::RemotingThreadPool(std::uint32_t stackSize, std::uint32_t maxThreads)
    : mutex(RemotingPlatformFactory::CreateMutex())
{
    Create(stackSize, maxThreads);
}

RemotingThreadPool::~RemotingThreadPool()
{
    if (!this->workers.empty())
    {
        Abort();
    }
}

void RemotingThreadPool::Create(std::uint32_t newStackSize, std::uint32_t newMaxThreads)
{
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    this->stackSize = newStackSize;
    this->maxThreads = newMaxThreads;
    this->workers.reserve(std::min(newMaxThreads != 0 ? newMaxThreads : 10u, MaxReserved));
}

std::shared_ptr<RemotingWorkerThread> RemotingThreadPool::GetPendingWorkerThread()
{
    for (const auto& worker : this->workers)
    {
        if (worker->IsIdle())
        {
            return worker;
        }
    }
    return {};
}

std::shared_ptr<RemotingWorkerThread> RemotingThreadPool::CreateThread()
{
    if (this->maxThreads != 0 && this->workers.size() >= this->maxThreads)
    {
        return {};
    }
    const std::string name = "RscConnection#" + std::to_string(this->workers.size());
    try
    {
        return std::allocate_shared<RemotingWorkerThread>(
            Internal::RemotingStdAllocator<RemotingWorkerThread>(), name, this->stackSize);
    }
    catch (const std::exception& e)
    {
        RemotingLog::Write(
            RemotingLog::LogLevel::Error, "Could not create remoting worker thread '%s': %s", name.c_str(), e.what());
    }
    return {};
}

std::shared_ptr<RemotingWorkerThread> RemotingThreadPool::StartThread(RemotingWorkerThread::WorkFunction function,
    void* argument)
{
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    std::shared_ptr<RemotingWorkerThread> worker = GetPendingWorkerThread();
    bool created = false;
    if (worker == nullptr)
    {
        worker = CreateThread();
        if (worker == nullptr)
        {
            return {};
        }
        created = true;
    }
    if (!worker->StartWorking(function, argument))
    {
        // A worker whose thread never ran would hold a place of the pool for
        // ever and be handed out as if it served the item.
        RemotingLog::Write(RemotingLog::LogLevel::Error, "Could not start remoting worker thread '%s'",
            worker->GetThread() != nullptr ? worker->GetThread()->GetName().c_str() : "");
        return {};
    }
    if (created)
    {
        this->workers.push_back(worker);
    }
    return worker;
}

void RemotingThreadPool::Stop(bool join)
{
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    for (const auto& worker : this->workers)
    {
        worker->StopWorking();
    }
    if (!join)
    {
        return;
    }
    // A worker stuck in a request must not hold the stop for ever: after the
    // bound, the workers that ended are joined and released; the others stay
    // in the pool (their work items may still use what the pool's owner
    // keeps alive) until the pool is destroyed, which cancels them.
    TimeoutWatch watch(StopJoinTime, true);
    const auto running = [](const std::shared_ptr<RemotingWorkerThread>& worker) {
        return worker->GetThread() != nullptr && worker->GetThread()->IsStarted();
    };
    while (std::any_of(this->workers.begin(), this->workers.end(), running) && !watch.HasTimeout())
    {
        RemotingEnvironment::Sleep(RemotingEnvironment::IdleTime.load());
    }
    std::vector<std::shared_ptr<RemotingWorkerThread>> left;
    for (const auto& worker : this->workers)
    {
        if (running(worker))
        {
            RemotingLog::Write(RemotingLog::LogLevel::Warning,
                "Worker thread '%s' still runs %d ms after it was asked to stop: not waiting for it",
                worker->GetThread()->GetName().c_str(), static_cast<int>(StopJoinTime));
            left.push_back(worker);
            continue;
        }
        worker->Join();
    }
    this->workers = std::move(left);
}

void RemotingThreadPool::Abort()
{
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    for (const auto& worker : this->workers)
    {
        if (worker->GetThread() != nullptr && worker->GetThread()->IsStarted())
        {
            worker->Abort();
        }
    }
    this->workers.clear();
}

std::size_t RemotingThreadPool::GetWorkerCount()
{
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    return this->workers.size();
}

std::vector<std::shared_ptr<RemotingWorkerThread>> RemotingThreadPool::GetWorkers()
{
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    return this->workers;
}

} // namespace CommonRemoting
