#include "CommonRemoting/RemotingThreadBase.hpp"

#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/Internal/RemotingLog.hpp"

#include <cxxabi.h>

#include <utility>

namespace CommonRemoting
{

using Internal::RemotingLog;

RemotingThreadBase::RemotingThreadBase(std::string name, ThreadFunction function, void* argument,
    std::uint32_t stackSize)
    : name(std::move(name)), function(function), argument(argument), stackSize(stackSize)
{
}

RemotingThreadBase::~RemotingThreadBase()
{
    this->started = false;
    this->stopRequested = false;
    this->name.clear();
    this->function = nullptr;
    this->argument = nullptr;
}

bool RemotingThreadBase::Start()
{
    this->stopRequested = false;
    if (!this->started)
    {
        if (!StartThreadInternal())
        {
            return false;
        }
        this->started = true;
    }
    if (this->function == nullptr)
    {
        return true;
    }
    // Busy before the signal, so that nobody hands this thread a second item meanwhile.
    this->busy = true;
    SignalStartInternal();
    return true;
}

void RemotingThreadBase::Stop(bool join)
{
    this->stopRequested = true;
    SignalStartInternal();
    if (join)
    {
        Join();
    }
}

void RemotingThreadBase::Join()
{
    JoinInternal();
}

void RemotingThreadBase::Abort()
{
    if (this->started)
    {
        AbortInternal();
    }
}

// The cancellation of the thread unwinds with an exception that has no object;
// the sanitizer must not take the reference bound to it for a null access.
__attribute__((no_sanitize("null"))) void RemotingThreadBase::RunInternal(void* thread)
{
    auto* self = static_cast<RemotingThreadBase*>(thread);
    self->started = true;
    try
    {
        self->Loop();
    }
    catch (const CommonRemotingException& e)
    {
        if (RemotingLog::IsEnabled(RemotingLog::LogLevel::Error))
        {
            RemotingLog::Write(RemotingLog::LogLevel::Error,
                "Exception was thrwon in remoting thread, thread terminates: %s", e.ToString().c_str());
        }
    }
    catch (abi::__forced_unwind&)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Debug, "Exception 'abi::__forced_unwind' in thread '%s' occured.",
            self->name.c_str());
        throw;
    }
    catch (...)
    {
        RemotingLog::Write(
            RemotingLog::LogLevel::Error, "Unspecified exception was thrwon in remoting thread, thread terminates");
    }
    self->busy = false;
    self->started = false;
    self->stopRequested = false;
}

void RemotingThreadBase::Loop()
{
    while (!this->stopRequested)
    {
        WaitForStartInternal();
        if (this->stopRequested)
        {
            break;
        }
        this->busy = true;
        if (this->function != nullptr)
        {
            this->function(this->argument);
        }
        this->busy = false;
    }
}

} // namespace CommonRemoting
