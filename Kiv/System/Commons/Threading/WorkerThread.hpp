#pragma once

#include <atomic>
#include <cstdint>

#include "Kiv/BasicString.hpp"
#include "Kiv/delegate.hpp"
#include "Kiv/System/Commons/Threading/Thread.hpp"

namespace Kiv::System::Commons::Threading
{

// A thread that calls its work delegate in a loop, with a pause of the idle
// time after each call, until it is stopped.
//
// Start and Stop belong to the owner. Stop interrupts the pause (or an event
// wait inside the work), so it returns once the current call of the work has
// returned.
class WorkerThread : public Thread
{
public:
    using Work = Kiv::delegate<void()>;

    // An empty name gives the thread a default name (see Thread).
    [[gnu::noinline]] WorkerThread(const Work& work, std::uint32_t idleTimeMs, const Kiv::String& name);
    // Stops the loop first: the routine uses this object's members.
    ~WorkerThread() override;

    // Raises InvalidOperationException "WorkerThread is already running."
    // when started and not stopped since.
    void Start();
    void Stop();

    // The loop; argument is the worker.
    static void RunInternal(void* argument);

private:
    Work work;
    std::atomic<bool> stopRequested;
    std::atomic<bool> isRunning;
    std::uint32_t idleTime;
};

} // namespace Kiv::System::Commons::Threading
