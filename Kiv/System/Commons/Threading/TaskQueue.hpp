#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Threading/Mutex.hpp"
#include "Kiv/System/Commons/Threading/TaskThread.hpp"
#include "Kiv/System/Commons/Threading/ThreadSettings.hpp"

namespace Kiv::System::Commons::Threading
{

// Runs small jobs one after another on a thread of its own, in the order in
// which they were handed in. An exception of a task is logged and the next
// task runs.
//
// Each wake-up of the thread is one pass that runs the tasks queued when it
// began; tasks added meanwhile (also by a task) run in the next pass. The
// owner starts and stops the thread (Start, Stop, or GetThread); a stopped
// queue runs no further tasks and keeps the ones still queued.
//
// Locking: `mutex` (recursive) guards `tasks` and is never held while a task
// runs. An outside mutex, when given, is held for a whole pass, so no task
// runs while someone else holds it; `mutex` is only taken inside it.
class TaskQueue
{
public:
    using Task = std::function<void()>;

    // The thread gets the name and 0 for priority, affinity and stack size;
    // an empty name gives it a default name. The thread is not started.
    explicit TaskQueue(const Kiv::String& name);
    // syncMutex is not owned and must outlive the queue.
    TaskQueue(const Kiv::String& name, Mutex& syncMutex);
    explicit TaskQueue(const ThreadSettings& settings);
    TaskQueue(const ThreadSettings& settings, Mutex& syncMutex);
    // Stops the thread (a pass that runs finishes first); queued tasks are
    // not run.
    ~TaskQueue();

    TaskQueue(const TaskQueue&) = delete;
    TaskQueue& operator=(const TaskQueue&) = delete;

    // Appends the task and wakes the thread. The second form moves from the
    // caller's variable too, which is left empty.
    void EnqueueTask(Task&& task);
    void EnqueueTask(Task& task);

    std::uint32_t GetTaskCount();

    // Runs the tasks queued at the moment of the call; the thread calls it at
    // each wake-up, and the owner may call it too.
    void ProcessTasks();
    // False when the queue's thread was given up during a task: the queue is
    // gone then.
    bool ProcessTasksInternal(std::uint32_t count);
    // Moves the front task out; false when the queue is empty.
    bool DequeueTask(Task& task);

    void Start();
    void Stop();
    TaskThread& GetThread();

private:
    static ThreadSettings NamedSettings(const Kiv::String& name);

    std::deque<Task> tasks;
    // Before the thread: the thread's passes use it, so it is built before
    // the thread and destroyed after the thread has ended its run.
    Mutex mutex;
    TaskThread thread;
    Mutex* syncMutex;
};

} // namespace Kiv::System::Commons::Threading
