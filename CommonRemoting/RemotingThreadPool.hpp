#pragma once

#include "CommonRemoting/CRemotingObject.hpp"
#include "CommonRemoting/RemotingMutexBase.hpp"
#include "CommonRemoting/RemotingWorkerThread.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace CommonRemoting
{

// The workers of a server, one per connection served at the same time. An
// idle worker is reused; otherwise a new one is made, named "RscConnection#"
// and its number counted from 0, up to the pool's maximum. Workers are never
// retired one by one: the pool grows to the highest number of items that ran
// at once and is emptied by Stop with join, Abort or its destruction.
//
// Locking: the pool's recursive mutex guards the workers array; StartThread,
// Stop and Abort take it, GetPendingWorkerThread and CreateThread expect it held.
class RemotingThreadPool : public CRemotingObject
{
public:
    // Workers a pool makes at most unless told otherwise: each holds an
    // operating-system thread, so an unbounded pool lets a flood of
    // connections exhaust the process.
    static constexpr std::uint32_t DefaultMaxThreads = 64;
    // How long Stop with join waits for the workers to end.
    static constexpr std::int32_t StopJoinTime = 5000;

    // Stack size 0 (system default), at most DefaultMaxThreads workers.
    RemotingThreadPool();
    // maxThreads 0 lifts the bound (an explicit choice of the caller).
    RemotingThreadPool(std::uint32_t stackSize, std::uint32_t maxThreads);
    virtual ~RemotingThreadPool();
    RemotingThreadPool(const RemotingThreadPool&) = delete;
    RemotingThreadPool& operator=(const RemotingThreadPool&) = delete;

    void Create(std::uint32_t stackSize, std::uint32_t maxThreads);

    // The first worker, in creation order, that is started and not busy; empty when none.
    std::shared_ptr<RemotingWorkerThread> GetPendingWorkerThread();
    // A new worker, not yet in the array; empty at the maximum or when no
    // thread could be made.
    std::shared_ptr<RemotingWorkerThread> CreateThread();
    // Runs the item on an idle or a new worker and returns that worker; empty
    // when the pool is at its maximum or the worker could not be started
    // (nothing runs then, and the caller must refuse the work).
    std::shared_ptr<RemotingWorkerThread> StartThread(RemotingWorkerThread::WorkFunction function, void* argument);
    // Asks every worker to end; with join waits for them, at most
    // StopJoinTime, and releases those that ended. A worker still running
    // then is logged and kept until the pool is destroyed.
    void Stop(bool join);
    // Cancels every started worker and empties the pool.
    void Abort();

    std::uint32_t GetStackSize() const noexcept { return this->stackSize; }
    std::uint32_t GetMaxThreads() const noexcept { return this->maxThreads; }
    std::size_t GetWorkerCount();
    // The workers in creation order (a snapshot).
    std::vector<std::shared_ptr<RemotingWorkerThread>> GetWorkers();

private:
    std::uint32_t stackSize = 0;
    std::uint32_t maxThreads = 0;
    std::vector<std::shared_ptr<RemotingWorkerThread>> workers;
    std::shared_ptr<RemotingMutexBase> mutex;
};

} // namespace CommonRemoting
