#include "CommonRemoting/KivRemotingThread.hpp"

#include "CommonRemoting/Internal/RemotingLog.hpp"

#include <exception>
#include <utility>

namespace CommonRemoting
{

using Internal::RemotingLog;
using Kiv::System::Commons::Threading::Thread;
using Kiv::System::Commons::Threading::ThreadSettings;

namespace
{
ThreadSettings MakeSettings(const std::string& name, std::uint32_t stackSize)
{
    ThreadSettings settings;
    settings.Name = Kiv::String(name);
    settings.Priority = 0;
    settings.CpuAffinity = 0;
    settings.StackSize = stackSize;
    return settings;
}
} // namespace

KivRemotingThread::KivRemotingThread(std::string name, ThreadFunction function, void* argument,
    std::uint32_t stackSize)
    : RemotingThreadBase(std::move(name), function, argument, stackSize), startEvent(false)
{
}

KivRemotingThread::~KivRemotingThread()
{
    // A loop left waiting would otherwise be woken only by the framework
    // thread's interruption, a second later and logged as a failure.
    if (IsStarted())
    {
        Stop(false);
    }
}

bool KivRemotingThread::StartThreadInternal()
{
    try
    {
        if (this->thread == nullptr)
        {
            this->thread = std::make_unique<Thread>(Thread::Runner(&RemotingThreadBase::RunInternal),
                static_cast<RemotingThreadBase*>(this), MakeSettings(GetName(), GetStackSize()));
        }
        this->thread->Start();
        return true;
    }
    catch (const std::exception& e)
    {
        RemotingLog::Write(
            RemotingLog::LogLevel::Error, "Could not start remoting thread '%s': %s", GetName().c_str(), e.what());
    }
    catch (...)
    {
        // The framework's exceptions (the operating-system layer could not make
        // the thread) are not matched by type here: that would tie this library
        // to the core library directly.
        RemotingLog::Write(RemotingLog::LogLevel::Error, "Could not start remoting thread '%s'", GetName().c_str());
    }
    return false;
}

void KivRemotingThread::WaitForStartInternal()
{
    this->startEvent.WaitOne(0);
}

void KivRemotingThread::SignalStartInternal()
{
    this->startEvent.Set();
}

void KivRemotingThread::JoinInternal()
{
    if (this->thread != nullptr)
    {
        this->thread->Join();
    }
}

void KivRemotingThread::AbortInternal()
{
    if (this->thread != nullptr)
    {
        this->thread->Terminate();
    }
}

} // namespace CommonRemoting
