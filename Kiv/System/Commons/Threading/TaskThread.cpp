#include "Kiv/System/Commons/Threading/TaskThread.hpp"

#include <chrono>

#include "Kiv/System/Commons/Runtime/StackTrace.hpp"
#include "Kiv/System/Commons/Threading/ThreadState.hpp"

namespace Kiv::System::Commons::Threading
{

TaskThread::TaskThread(const Task& task, const ThreadSettings& settings)
    : Thread(Runner(&TaskThread::RunInternal), this, settings),
      event(false),
      task(task),
      isWaiting(true),
      stopRequested(false)
{
    Runtime::StackTrace::KeepFrame();
}

TaskThread::~TaskThread()
{
    this->stopRequested = true;
    this->event.Set();
    if (this->GetState() == ThreadState::WaitSleepJoin)
    {
        // A task that sleeps or waits would hold up the destruction.
        this->RequestInterrupt();
    }
    this->WaitForRunToEnd();
}

void TaskThread::Start()
{
    Thread::Start();
}

void TaskThread::Stop()
{
    this->stopRequested = true;
    this->event.Set();
    if (GetCurrentThread() == this)
    {
        // Waiting here for the routine to end would never end: it ends only
        // after this task has returned.
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + this->GetStopLimit();
    for (ThreadState current = this->GetState();
         current == ThreadState::Running || current == ThreadState::WaitSleepJoin; current = this->GetState())
    {
        if (std::chrono::steady_clock::now() >= deadline)
        {
            this->ReportStillRunning("TaskThread::Stop");
            return;
        }
        Thread::Sleep(1);
    }
}

void TaskThread::Interrupt()
{
    this->RequestInterrupt();
}

void TaskThread::Terminate()
{
    Thread::Terminate();
}

AutoResetEvent& TaskThread::GetEvent()
{
    return this->event;
}

void TaskThread::RunInternal(void* argument)
{
    // The loop is this class's own code; only the task is foreign. While the
    // task runs, a destructor whose limit passed may give the thread up: the
    // loop then returns without touching this object again.
    if (!LeaveForeignCodeOfCurrentThread())
    {
        return;
    }
    TaskThread* const self = static_cast<TaskThread*>(argument);
    if (self->stopRequested)
    {
        EnterForeignCodeOfCurrentThread();
        return;
    }
    for (;;)
    {
        self->isWaiting = true;
        self->event.WaitOne(0);
        self->isWaiting = false;
        if (self->stopRequested)
        {
            EnterForeignCodeOfCurrentThread();
            return;
        }
        // Copied first: a destructor that gives the thread up frees it.
        const Task task = self->task;
        EnterForeignCodeOfCurrentThread();
        task();
        if (!LeaveForeignCodeOfCurrentThread())
        {
            return;
        }
        if (self->stopRequested)
        {
            EnterForeignCodeOfCurrentThread();
            return;
        }
    }
}

} // namespace Kiv::System::Commons::Threading
