#pragma once

#include <atomic>

#include "Kiv/BasicString.hpp"
#include "Kiv/delegate.hpp"
#include "Kiv/System/Commons/Threading/AutoResetEvent.hpp"
#include "Kiv/System/Commons/Threading/Thread.hpp"
#include "Kiv/System/Commons/Threading/ThreadSettings.hpp"

namespace Kiv::System::Commons::Threading
{

// A thread that runs its task each time its event is set; several sets
// before the thread wakes cause one run of the task. The owner sets the event
// (GetEvent), starts and stops the thread.
//
// Stop is final: Start does not clear the stop request, so a task thread that
// was stopped returns from its routine at once when started again.
class TaskThread : public Thread
{
public:
    using Task = Kiv::delegate<void()>;

    // An empty name gives the thread a default name (see Thread).
    [[gnu::noinline]] TaskThread(const Task& task, const ThreadSettings& settings);
    // Ends the routine first: it uses this object's members.
    ~TaskThread() override;

    void Start();
    // Asks the routine to end after the task that runs now and waits until it
    // has. Called by the task itself, it only asks: the routine ends once the
    // task has returned.
    void Stop();
    // Asks the thread to stop what it waits for: its next sleep or auto-reset
    // event wait ends with ThreadInterruptException.
    void Interrupt();
    void Terminate();

    AutoResetEvent& GetEvent();

    // The loop; argument is the task thread.
    static void RunInternal(void* argument);

private:
    AutoResetEvent event;
    Task task;
    std::atomic<bool> isWaiting;
    std::atomic<bool> stopRequested;
};

} // namespace Kiv::System::Commons::Threading
