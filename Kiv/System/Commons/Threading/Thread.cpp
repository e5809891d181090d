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
        this->extensions->WaitUntilThreadIsStartable();
        this->extensions->SetIsActive(false);
        this->extensions->StartThread();
    }
    // The service's destructor joins the thread, which uses this object's
    // members until it ends.
    this->extensions->DeleteThreadService();
    this->extensions.reset();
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
    // Read once: the Thread's destructor deletes the service while this
    // thread is on its way out, and joins it only in the service's destructor.
    Ve::IThreadService* const service = extensions.GetThreadService();

    for (;;)
    {
        try
        {
            self->RunThread(extensions);
        }
        catch (abi::__forced_unwind&)
        {
            const std::string name = ToStdString(self->GetName());
            LogOrPrint<Thread>(LogLevel::Debug, "Exception 'abi::__forced_unwind' in thread " + name + " occured.",
                               "Exception 'abi::__forced_unwind' in thread '{0}' occured.", name);
            throw;
        }
        catch (const Kiv::String& text)
        {
            const std::string name = ToStdString(self->GetName());
            LogOrPrint<Thread>(LogLevel::Error, "Exception occurs in thread " + name + " : " + ToStdString(text),
                               "Exception occurs in thread {0}: {1}", name, text);
        }
        catch (const ThreadInterruptException&)
        {
            // An interruption ends the run like a return.
        }
        catch (const Kiv::Exception& e)
        {
            const std::string name = ToStdString(self->GetName());
            const Kiv::String text = e.ToString();
            LogOrPrint<Thread>(LogLevel::Error, "Exception occurs in thread " + name + " : " + ToStdString(text),
                               "Exception occurs in thread {0}: {1}", name, text);
        }
        catch (const std::exception& e)
        {
            const std::string name = ToStdString(self->GetName());
            LogOrPrint<Thread>(LogLevel::Error, "Exception occurs in thread " + name + " : " + e.what(),
                               "Exception occurs in thread {0}: {1}", name, e.what());
        }
        catch (...)
        {
            const std::string name = ToStdString(self->GetName());
            if (self->state == ThreadState::Canceled)
            {
                LogOrPrint<Thread>(LogLevel::Debug, "Received expected exception on canceled thread " + name,
                                   "Received expected exception on canceled thread '{0}'.", name);
                pCurrentThread = nullptr;
                throw;
            }
            LogOrPrint<Thread>(LogLevel::Error, "Unknown exception occurs in thread " + name,
                               "Unknown exception occurs in thread '{0}'.", name);
        }

        self->state = ThreadState::Exited;
        if (service->Joinable())
        {
            self->exitEvent.Set();
        }
        if (!extensions.GetIsActive())
        {
            break;
        }
    }
    pCurrentThread = nullptr;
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
    this->runner(this->argument);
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
    this->exitEvent.WaitOne(0);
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

void Thread::Sleep(std::uint32_t milliseconds)
{
    Thread* const current = pCurrentThread;
    if (current == nullptr)
    {
        Ve::Internal::ThreadServiceBase::Sleep(milliseconds);
        return;
    }
    constexpr std::uint32_t maximumSliceMs = 1000;
    current->state = ThreadState::WaitSleepJoin;
    std::uint32_t remaining = milliseconds;
    while (remaining > 0)
    {
        CheckInterruptOfCurrentThread();
        const std::uint32_t slice = std::min(remaining, maximumSliceMs);
        if (current->extensions->WaitForEventWakeup(Internal::ThreadEvent::Milliseconds(slice)))
        {
            break;
        }
        remaining -= slice;
    }
    CheckInterruptOfCurrentThread();
    ThreadState expected = ThreadState::WaitSleepJoin;
    current->state.compare_exchange_strong(expected, ThreadState::Running);
}

void Thread::CheckInterruptOfCurrentThread()
{
    Thread* const current = pCurrentThread;
    if (current != nullptr && current->interruptRequested.exchange(false))
    {
        // The wake-up that came with the request is used up with it, so that
        // it cannot cut short a later sleep.
        current->extensions->ResetWakeupEvent();
        throw ThreadInterruptException("Thread was interrupted");
    }
}

void Thread::SetStateOfCurrentThread(ThreadState newState)
{
    Thread* const current = pCurrentThread;
    if (current != nullptr)
    {
        current->state = newState;
    }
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
    this->extensions->WaitUntilThreadIsStartable();
    this->extensions->PostThreadIsStartable();
}

Thread* Thread::GetCurrentThread()
{
    return pCurrentThread;
}

} // namespace Kiv::System::Commons::Threading
