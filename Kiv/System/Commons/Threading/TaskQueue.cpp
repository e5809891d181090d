#include "Kiv/System/Commons/Threading/TaskQueue.hpp"

#include <cxxabi.h>

#include <exception>
#include <mutex>
#include <string>
#include <utility>

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Threading/Internal/LogOrPrint.hpp"

namespace Kiv::System::Commons::Threading
{

using Diagnostics::Logging::LogLevel;
using Internal::LogOrPrint;

TaskQueue::TaskQueue(const Kiv::String& name)
    : TaskQueue(NamedSettings(name))
{
}

TaskQueue::TaskQueue(const Kiv::String& name, Mutex& syncMutex)
    : TaskQueue(NamedSettings(name), syncMutex)
{
}

TaskQueue::TaskQueue(const ThreadSettings& settings)
    : mutex(true), thread(TaskThread::Task(this, &TaskQueue::ProcessTasks), settings), syncMutex(nullptr)
{
}

TaskQueue::TaskQueue(const ThreadSettings& settings, Mutex& syncMutex)
    : mutex(true), thread(TaskThread::Task(this, &TaskQueue::ProcessTasks), settings), syncMutex(&syncMutex)
{
}

// The thread member ends its run in its own destructor, before the mutex and
// the tasks go.
TaskQueue::~TaskQueue() = default;

ThreadSettings TaskQueue::NamedSettings(const Kiv::String& name)
{
    ThreadSettings settings;
    settings.Name = name;
    return settings;
}

void TaskQueue::EnqueueTask(Task&& task)
{
    {
        std::lock_guard<Mutex> guard(this->mutex);
        this->tasks.push_back(std::move(task));
    }
    this->thread.GetEvent().Set();
}

void TaskQueue::EnqueueTask(Task& task)
{
    this->EnqueueTask(std::move(task));
}

std::uint32_t TaskQueue::GetTaskCount()
{
    std::lock_guard<Mutex> guard(this->mutex);
    return static_cast<std::uint32_t>(this->tasks.size());
}

void TaskQueue::ProcessTasks()
{
    // Only the queued tasks are foreign code: while one runs, a destructor
    // of the queue whose limit passed may give the thread up, and the queue
    // is not touched again.
    if (!Thread::LeaveForeignCodeOfCurrentThread())
    {
        return;
    }
    std::unique_lock<Mutex> sync;
    if (this->syncMutex != nullptr)
    {
        sync = std::unique_lock<Mutex>(*this->syncMutex);
    }
    // Given up, the queue is gone; the synchronisation mutex is the
    // caller's, who gave it for at least the queue's life, and is released.
    if (this->ProcessTasksInternal(this->GetTaskCount()))
    {
        Thread::EnterForeignCodeOfCurrentThread();
    }
}

KIV_CATCHES_FORCED_UNWIND bool TaskQueue::ProcessTasksInternal(std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        Task task;
        if (!this->DequeueTask(task))
        {
            continue;
        }
        Thread::EnterForeignCodeOfCurrentThread();
        try
        {
            task();
        }
        catch (abi::__forced_unwind&)
        {
            // A cancellation of the queue's thread must go on unwinding.
            throw;
        }
        catch (const Kiv::String& text)
        {
            LogOrPrint<TaskQueue>(LogLevel::Error, "Exception occurs: " + std::string(text.c_str(), text.size()),
                                  "Exception occurs: {0}", text);
        }
        catch (const Kiv::Exception& e)
        {
            const Kiv::String text = e.ToString();
            LogOrPrint<TaskQueue>(LogLevel::Error, "Exception occurs: " + std::string(text.c_str(), text.size()),
                                  "Exception occurs: {0}", text);
        }
        catch (const std::exception& e)
        {
            LogOrPrint<TaskQueue>(LogLevel::Error, std::string("Exception occurs: ") + e.what(),
                                  "Exception occurs: {0}", e.what());
        }
        catch (...)
        {
            LogOrPrint<TaskQueue>(LogLevel::Error, "Unknown exception occurs.", "Unknown exception occurs.");
        }
        if (!Thread::LeaveForeignCodeOfCurrentThread())
        {
            return false;
        }
    }
    return true;
}

bool TaskQueue::DequeueTask(Task& task)
{
    std::lock_guard<Mutex> guard(this->mutex);
    if (this->tasks.empty())
    {
        return false;
    }
    task = std::move(this->tasks.front());
    this->tasks.pop_front();
    return true;
}

void TaskQueue::Start()
{
    this->thread.Start();
}

void TaskQueue::Stop()
{
    this->thread.Stop();
}

TaskThread& TaskQueue::GetThread()
{
    return this->thread;
}

} // namespace Kiv::System::Commons::Threading
