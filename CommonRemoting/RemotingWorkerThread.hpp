#pragma once

#include "CommonRemoting/CRemotingObject.hpp"
#include "CommonRemoting/RemotingThreadBase.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace CommonRemoting
{

// A worker of the thread pool: runs one work item per start on a remoting
// thread of its own. The work item is written by the pool before the start
// signal and cleared by the worker before it reports itself idle (the thread's
// busy flag), so the two never touch it at the same time.
class RemotingWorkerThread : public CRemotingObject
{
public:
    using WorkFunction = void (*)(void*);

    // Creates its thread through the platform factory (not started yet);
    // throws what the factory throws when no thread can be made.
    RemotingWorkerThread(const std::string& name, std::uint32_t stackSize);
    ~RemotingWorkerThread();
    RemotingWorkerThread(const RemotingWorkerThread&) = delete;
    RemotingWorkerThread& operator=(const RemotingWorkerThread&) = delete;

    // Hands the work item over and starts the thread; false when the thread
    // could not be started (the item is then dropped, nothing runs).
    bool StartWorking(WorkFunction function, void* argument);
    // Asks the thread to end without waiting for it.
    void StopWorking();
    void Join();
    void Abort();

    // Runs one work item; argument is the worker.
    static void RunInternal(void* worker);

    const std::shared_ptr<RemotingThreadBase>& GetThread() const noexcept { return this->thread; }
    // Started and not busy: ready for the next item.
    bool IsIdle() const noexcept;

private:
    std::shared_ptr<RemotingThreadBase> thread;
    WorkFunction workFunction = nullptr;
    void* workArgument = nullptr;
};

} // namespace CommonRemoting
