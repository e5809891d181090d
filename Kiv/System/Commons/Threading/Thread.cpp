#include "Kiv/System/Commons/Threading/Thread.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/IndexOutOfRangeException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Runtime/StackTrace.hpp"
#include "Kiv/System/Commons/ThreadInterruptException.hpp"
#include "Kiv/System/Commons/Threading/Internal/LogOrPrint.hpp"
#include "Kiv/System/Commons/Threading/ThreadBinaryCompatibilityExtensions.hpp"
#include "Kiv/System/Ve/IThreadService.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"
#include "Kiv/System/Ve/Internal/ThreadServiceBase.hpp"

namespace Kiv::System::Commons::Threading
{

using Diagnostics::Logging::LogLevel;
using Internal::LogOrPrint;

thread_local Thread* Thread::pCurrentThread = nullptr;
thread_local ThreadBinaryCompatibilityExtensions* Thread::pCurrentExtensions = nullptr;

namespace
{

[[noreturn]] void ThrowUnknownCase(ThreadState state)
{
    throw IndexOutOfRangeException("Case {0} is unknown", static_cast<std::uint32_t>(state));
}

std::string ToStdString(const Kiv::String& text)
{
    return std::string(text.c_str(), text.size());
}

} // namespace

Thread::Thread(const Runner& runner, void* argument)
    : runner(runner), argument(argument), exitEvent(false), state(ThreadState::Stopped), interruptRequested(false)
{
    this->CreateThreadInternal();
    Runtime::StackTrace::KeepFrame();
}

Thread::Thread(const Runner& runner, void* argument, const ThreadSettings& settings)
    : runner(runner), argument(argument), exitEvent(false), state(ThreadState::Stopped), interruptRequested(false)
{
    this->CreateThreadInternal(settings);
    Runtime::StackTrace::KeepFrame();
}

Thread::Thread(const Runner& runner, const ThreadSettings& settings)
    : runner(runner), argument(nullptr), exitEvent(false), state(ThreadState::Stopped), interruptRequested(false)
{
    this->CreateThreadInternal(settings);
    Runtime::StackTrace::KeepFrame();
}

Thread::~Thread()
{
    if (!this->extensions)
    {
        // Never made, or abandoned by a derived class's destructor.
        return;
    }
    if (this->state == ThreadState::WaitSleepJoin)
    {
        this->RequestInterrupt();
    }
    if (this->state != ThreadState::Canceled)
    {
        // Once the routine has returned and the thread parked, release it only
        // to leave its loop.
        if (!this->extensions->WaitUntilThreadIsStartableFor(this->stopLimitMs))
        {
            if (this->AbandonRun())
            {
                return;
            }
            // The routine has returned; the thread parks without waiting.
            this->extensions->WaitUntilThreadIsStartable();
        }
        this->extensions->SetIsActive(false);
        this->extensions->StartThread();
    }
    // The service's destructor joins the thread, which uses this object's
    // members until it ends.
    this->extensions->DeleteThreadService();
    this->extensions.reset();
}

void Thread::ReportStillRunning(const char* waitName) const
{
    const std::string name = ToStdString(this->GetName());
    const std::uint32_t limit = this->stopLimitMs;
    LogOrPrint<Thread>(LogLevel::Error,
                       "Thread " + name + " did not end within " + std::to_string(limit) + " ms (" + waitName +
                           "); it goes on running.",
                       "Thread '{0}' did not end within {1} ms ({2}); it goes on running.", name, limit, waitName);
}

bool Thread::AbandonRun()
{
    // Read while the extensions still belong to this object.
    const std::string name = ToStdString(this->GetName());
    if (!this->extensions->Abandon())
    {
        return false;
    }
    // From here on the thread owns the extensions and deletes them when its
    // routine returns; this object touches them no more.
    static_cast<void>(this->extensions.release());
    const std::uint32_t limit = this->stopLimitMs;
    LogOrPrint<Thread>(LogLevel::Error,
                       "Thread " + name + " did not end within " + std::to_string(limit) +
                           " ms of its destruction; it is left running without its object.",
                       "Thread '{0}' did not end within {1} ms of its destruction; it is left running without its "
                       "object.",
                       name, limit);
    return true;
}

void Thread::CreateThreadInternal()
{
    ThreadSettings settings;
    settings.Name = CreateDefaultThreadName();
    this->CreateThreadInternal(settings);
    Runtime::StackTrace::KeepFrame();
}

void Thread::CreateThreadInternal(const ThreadSettings& settings)
{
    this->extensions = std::make_unique<ThreadBinaryCompatibilityExtensions>();
    const Kiv::String name = settings.Name.empty() ? CreateDefaultThreadName() : settings.Name;

    std::unique_ptr<Ve::IThreadService> service(
        Kiv::AppDomainSingleton<Ve::Internal::ServiceFactory>::GetInstance().CreateThread(
            &Thread::RunInternal, this, name, settings.Priority, settings.CpuAffinity, settings.StackSize));
    if (service == nullptr)
    {
        throw InvalidOperationException("Can not create Thread Service.");
    }
    Ve::IThreadService& started = *service;
    this->extensions->SetThreadService(std::move(service));
    // The thread now runs RunInternal and parks until Start.
    started.StartThread();
    Runtime::StackTrace::KeepFrame();
}

Kiv::String Thread::CreateDefaultThreadName()
{
    const std::string prefix = "$";
    const std::size_t maximum = Ve::Internal::ThreadServiceBase::GetMaxThreadNameLength();

    // Skips this function's caller and the constructor above it: the first
    // frame is the function that builds the Thread.
    const Runtime::StackTrace trace = Runtime::StackTrace::GetCurrent(2);
    if (trace.IsEmpty())
    {
        return Kiv::String(prefix + "unknown");
    }
    const std::string text = ToStdString(trace.GetFrames().front());
    const std::size_t end = std::min(text.find('('), text.size());
    std::string frame;
    frame.reserve(end);
    for (std::size_t position = 0; position < end; ++position)
    {
        if (text[position] == ':' && position + 1 < end && text[position + 1] == ':')
        {
            frame += '.';
            ++position;
        }
        else
        {
            frame += text[position];
        }
    }
    if (frame.size() > maximum - 1)
    {
        frame = frame.substr(frame.size() - (maximum - 1));
    }
    return Kiv::String(prefix + frame);
}

KIV_CATCHES_FORCED_UNWIND void* Thread::RunInternal(void* argument)
{
    Thread* const self = static_cast<Thread*>(argument);
    pCurrentThread = self;
    ThreadBinaryCompatibilityExtensions& extensions = *self->extensions;
    pCurrentExtensions = &extensions;
    // Read once: the Thread's destructor deletes the service while this
    // thread is on its way out, and joins it only in the service's destructor.
    // The name comes from the service, which outlives an abandoned Thread.
    Ve::IThreadService* const service = extensions.GetThreadService();
    const auto nameOf = [service] { return ToStdString(service->GetThreadName()); };

    for (;;)
    {
        try
        {
            self->RunThread(extensions);
        }
        catch (abi::__forced_unwind&)
        {
            const std::string name = nameOf();
            LogOrPrint<Thread>(LogLevel::Debug, "Exception 'abi::__forced_unwind' in thread " + name + " occured.",
                               "Exception 'abi::__forced_unwind' in thread '{0}' occured.", name);
            throw;
        }
        catch (const Kiv::String& text)
        {
            const std::string name = nameOf();
            LogOrPrint<Thread>(LogLevel::Error, "Exception occurs in thread " + name + " : " + ToStdString(text),
                               "Exception occurs in thread {0}: {1}", name, text);
        }
        catch (const ThreadInterruptException&)
        {
            // An interruption ends the run like a return.
        }
        catch (const Kiv::Exception& e)
        {
            const std::string name = nameOf();
            const Kiv::String text = e.ToString();
            LogOrPrint<Thread>(LogLevel::Error, "Exception occurs in thread " + name + " : " + ToStdString(text),
                               "Exception occurs in thread {0}: {1}", name, text);
        }
        catch (const std::exception& e)
        {
            const std::string name = nameOf();
            LogOrPrint<Thread>(LogLevel::Error, "Exception occurs in thread " + name + " : " + e.what(),
                               "Exception occurs in thread {0}: {1}", name, e.what());
        }
        catch (...)
        {
            const std::string name = nameOf();
            bool canceled = false;
            extensions.WithOwner([&] { canceled = self->state == ThreadState::Canceled; });
            if (canceled)
            {
                LogOrPrint<Thread>(LogLevel::Debug, "Received expected exception on canceled thread " + name,
                                   "Received expected exception on canceled thread '{0}'.", name);
                pCurrentThread = nullptr;
                pCurrentExtensions = nullptr;
                throw;
            }
            LogOrPrint<Thread>(LogLevel::Error, "Unknown exception occurs in thread " + name,
                               "Unknown exception occurs in thread '{0}'.", name);
        }

        // A routine that threw never marked its foreign code as left.
        extensions.LeaveForeignCode();
        const bool ownerStays = extensions.WithOwner([&] {
            self->state = ThreadState::Exited;
            if (service->Joinable())
            {
                self->exitEvent.Set();
            }
        });
        if (!ownerStays)
        {
            // The owner gave this thread up while the routine ran: the Thread
            // is gone, the extensions (and the service, which detaches this
            // thread when deleted by it) are this thread's to free.
            pCurrentThread = nullptr;
            pCurrentExtensions = nullptr;
            extensions.DeleteThreadService();
            delete &extensions;
            return nullptr;
        }
        if (!extensions.GetIsActive())
        {
            break;
        }
    }
    pCurrentThread = nullptr;
    pCurrentExtensions = nullptr;
    return nullptr;
}

void Thread::RunThread(ThreadBinaryCompatibilityExtensions& runExtensions)
{
    runExtensions.PostThreadIsStartable();
    runExtensions.WaitUntilStartThread();

    runExtensions.ResetWakeupEvent();
    this->state = ThreadState::Running;
    this->interruptRequested = false;
    this->exitEvent.Clear();
    if (!runExtensions.GetIsActive())
    {
        // Released by the destructor only to end.
        return;
    }
    Internal::LogOnly<Thread>(LogLevel::Debug, "Thread '{0}' starts.", this->GetName());
    runExtensions.PostThreadIsStarted();
    // Copied first: an owner that gives the thread up while the routine runs
    // frees the delegate with the Thread.
    const Runner routine = this->runner;
    void* const routineArgument = this->argument;
    runExtensions.EnterForeignCode();
    routine(routineArgument);
    runExtensions.LeaveForeignCode();
}

void Thread::Start()
{
    const ThreadState current = this->state;
    switch (current)
    {
    case ThreadState::Stopped:
    case ThreadState::Interrupted:
    case ThreadState::Exited:
        break;
    case ThreadState::Running:
    case ThreadState::WaitSleepJoin:
        return;
    case ThreadState::Canceled:
    {
        // The cancelled thread is gone; its successor parks like the first.
        Ve::IThreadService& service = *this->extensions->GetThreadService();
        if (service.Joinable())
        {
            service.Join();
        }
        service.StartThread();
        break;
    }
    default:
        ThrowUnknownCase(current);
    }
    this->extensions->WaitUntilThreadIsStartable();
    this->extensions->StartThread();
    this->extensions->WaitUntilThreadIsStarted();
}

void Thread::Join()
{
    ThreadState current = this->state;
    for (;;)
    {
        switch (current)
        {
        case ThreadState::Stopped:
        case ThreadState::Canceled:
        case ThreadState::Exited:
            return;
        case ThreadState::Running:
        case ThreadState::WaitSleepJoin:
        case ThreadState::Interrupted:
            break;
        default:
            ThrowUnknownCase(current);
        }
        if (pCurrentThread == this)
        {
            // The run ends only after this call returns: waiting would never end.
            return;
        }
        if (this->state.compare_exchange_strong(current, ThreadState::WaitSleepJoin))
        {
            break;
        }
        // The thread moved meanwhile (into or out of a sleep, or to its end):
        // decide again on the state it has now instead of returning unjoined.
    }
    if (!this->exitEvent.WaitOne(this->stopLimitMs))
    {
        // The run goes on: give the state back unless the thread changed it.
        ThreadState joining = ThreadState::WaitSleepJoin;
        this->state.compare_exchange_strong(joining, current);
        this->ReportStillRunning("Join");
        return;
    }
    ThreadState expected = ThreadState::WaitSleepJoin;
    this->state.compare_exchange_strong(expected, ThreadState::Exited);
}

void Thread::Terminate()
{
    ThreadState current = this->state;
    switch (current)
    {
    case ThreadState::Running:
    case ThreadState::WaitSleepJoin:
        if (this->state.compare_exchange_strong(current, ThreadState::Canceled))
        {
            this->extensions->GetThreadService()->Cancel();
        }
        return;
    case ThreadState::Stopped:
    case ThreadState::Interrupted:
    case ThreadState::Canceled:
    case ThreadState::Exited:
        return;
    default:
        ThrowUnknownCase(current);
    }
}

bool Thread::IsJoinable() const
{
    const ThreadState current = this->state;
    return current == ThreadState::Running || current == ThreadState::WaitSleepJoin ||
           current == ThreadState::Interrupted;
}

ThreadState Thread::GetState() const
{
    return this->state;
}

const Kiv::String& Thread::GetName() const
{
    return this->extensions->GetThreadService()->GetThreadName();
}

void Thread::SetName(const Kiv::String& name)
{
    this->extensions->GetThreadService()->SetName(name);
}

std::uint32_t Thread::GetPriority() const
{
    return this->extensions->GetThreadService()->GetPriority();
}

void Thread::SetPriority(std::uint32_t priority)
{
    this->extensions->GetThreadService()->SetPriority(priority);
}

std::uint32_t Thread::GetCpuAffinity() const
{
    return this->extensions->GetThreadService()->GetCpuAffinity();
}

void Thread::SetCpuAffinity(std::uint32_t cpuAffinity)
{
    this->extensions->GetThreadService()->SetCpuAffinity(cpuAffinity);
}

std::uint32_t Thread::GetStackSize() const
{
    return this->extensions->GetThreadService()->GetStackSize();
}

void Thread::SetStackSize(std::uint32_t stackSize)
{
    this->extensions->GetThreadService()->SetStackSize(stackSize);
}

std::chrono::milliseconds Thread::GetStopLimit() const
{
    return std::chrono::milliseconds(this->stopLimitMs.load());
}

void Thread::SetStopLimit(std::chrono::milliseconds limit)
{
    const auto clamped = std::clamp<std::chrono::milliseconds::rep>(limit.count(), 1, 0xFFFFFFFF);
    this->stopLimitMs = static_cast<std::uint32_t>(clamped);
}

void Thread::Sleep(std::uint32_t milliseconds)
{
    Thread* const current = pCurrentThread;
    ThreadBinaryCompatibilityExtensions* const extensions = pCurrentExtensions;
    // A routine whose owner gave it up sleeps plainly: its Thread is gone.
    if (current == nullptr ||
        !extensions->WithOwner([current] { current->state = ThreadState::WaitSleepJoin; }))
    {
        Ve::Internal::ThreadServiceBase::Sleep(milliseconds);
        return;
    }
    constexpr std::uint32_t maximumSliceMs = 1000;
    std::uint32_t remaining = milliseconds;
    while (remaining > 0)
    {
        CheckInterruptOfCurrentThread();
        const std::uint32_t slice = std::min(remaining, maximumSliceMs);
        if (extensions->WaitForEventWakeup(Internal::ThreadEvent::Milliseconds(slice)))
        {
            break;
        }
        remaining -= slice;
    }
    CheckInterruptOfCurrentThread();
    extensions->WithOwner([current] {
        ThreadState expected = ThreadState::WaitSleepJoin;
        current->state.compare_exchange_strong(expected, ThreadState::Running);
    });
}

void Thread::CheckInterruptOfCurrentThread()
{
    Thread* const current = pCurrentThread;
    if (current == nullptr)
    {
        return;
    }
    bool requested = false;
    pCurrentExtensions->WithOwner([&] { requested = current->interruptRequested.exchange(false); });
    if (requested)
    {
        // The wake-up that came with the request is used up with it, so that
        // it cannot cut short a later sleep.
        pCurrentExtensions->ResetWakeupEvent();
        throw ThreadInterruptException("Thread was interrupted");
    }
}

void Thread::SetStateOfCurrentThread(ThreadState newState)
{
    Thread* const current = pCurrentThread;
    if (current != nullptr)
    {
        pCurrentExtensions->WithOwner([&] { current->state = newState; });
    }
}

void Thread::EnterForeignCodeOfCurrentThread()
{
    if (pCurrentExtensions != nullptr)
    {
        pCurrentExtensions->EnterForeignCode();
    }
}

bool Thread::LeaveForeignCodeOfCurrentThread()
{
    return pCurrentExtensions == nullptr || pCurrentExtensions->LeaveForeignCode();
}

std::uint32_t Thread::GetCurrentThreadId()
{
    return Ve::Internal::ThreadServiceBase::GetCurrentThreadId();
}

void Thread::SetAsynchronousCancelability(bool enable)
{
    Ve::Internal::ThreadServiceBase::SetAsynchronousCancelability(enable);
}

void Thread::RequestInterrupt()
{
    this->interruptRequested = true;
    this->extensions->PostWakeupEvent();
}

void Thread::WaitForRunToEnd()
{
    if (!this->extensions || pCurrentThread == this)
    {
        return;
    }
    if (this->state == ThreadState::Canceled)
    {
        // A cancelled thread never parks again; it ends.
        Ve::IThreadService& service = *this->extensions->GetThreadService();
        if (service.Joinable())
        {
            service.Join();
        }
        return;
    }
    // The thread posts "startable" only once it parked; give the token back
    // for the Thread's own destructor.
    if (!this->extensions->WaitUntilThreadIsStartableFor(this->stopLimitMs))
    {
        if (this->AbandonRun())
        {
            return;
        }
        this->extensions->WaitUntilThreadIsStartable();
    }
    this->extensions->PostThreadIsStartable();
}

Thread* Thread::GetCurrentThread()
{
    return pCurrentThread;
}

} // namespace Kiv::System::Commons::Threading
