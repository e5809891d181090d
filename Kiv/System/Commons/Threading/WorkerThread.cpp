#include "Kiv/System/Commons/Threading/WorkerThread.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Runtime/StackTrace.hpp"
#include "Kiv/System/Commons/Threading/ThreadSettings.hpp"

namespace Kiv::System::Commons::Threading
{

namespace
{

ThreadSettings NamedSettings(const Kiv::String& name)
{
    ThreadSettings settings;
    settings.Name = name;
    return settings;
}

} // namespace

WorkerThread::WorkerThread(const Work& work, std::uint32_t idleTimeMs, const Kiv::String& name)
    : Thread(Runner(&WorkerThread::RunInternal), this, NamedSettings(name)),
      work(work),
      stopRequested(false),
      isRunning(false),
      idleTime(idleTimeMs)
{
    Runtime::StackTrace::KeepFrame();
}

WorkerThread::~WorkerThread()
{
    this->stopRequested = true;
    this->RequestInterrupt();
    this->WaitForRunToEnd();
}

void WorkerThread::Start()
{
    if (this->isRunning.exchange(true))
    {
        throw InvalidOperationException("WorkerThread is already running.");
    }
    this->stopRequested = false;
    try
    {
        Thread::Start();
    }
    catch (...)
    {
        this->isRunning = false;
        throw;
    }
}

void WorkerThread::Stop()
{
    this->stopRequested = true;
    // Ends a pause, or an event wait inside the work, with
    // ThreadInterruptException, which the thread takes as the end of the run.
    this->RequestInterrupt();
    if (this->IsJoinable())
    {
        this->Join();
    }
    this->isRunning = false;
}

void WorkerThread::RunInternal(void* argument)
{
    // The loop is this class's own code; the work and the pause between runs
    // are where a destructor whose limit passed may give the thread up: the
    // loop then returns without touching this object again.
    if (!LeaveForeignCodeOfCurrentThread())
    {
        return;
    }
    WorkerThread* const self = static_cast<WorkerThread*>(argument);
    while (!self->stopRequested)
    {
        const Work work = self->work;
        const std::uint32_t idleTime = self->idleTime;
        EnterForeignCodeOfCurrentThread();
        work();
        Thread::Sleep(idleTime);
        if (!LeaveForeignCodeOfCurrentThread())
        {
            return;
        }
    }
    EnterForeignCodeOfCurrentThread();
}

} // namespace Kiv::System::Commons::Threading
