#include "CommonRemoting/RemotingWorkerThread.hpp"

#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/RemotingPlatformFactory.hpp"

#include <cxxabi.h>

namespace CommonRemoting
{

using Internal::RemotingLog;

RemotingWorkerThread::RemotingWorkerThread(const std::string& name, std::uint32_t stackSize)
    : thread(RemotingPlatformFactory::CreateThread(name, &RemotingWorkerThread::RunInternal, this, stackSize))
{
}

RemotingWorkerThread::~RemotingWorkerThread()
{
    this->thread.reset();
}

bool RemotingWorkerThread::StartWorking(WorkFunction function, void* argument)
{
    this->workFunction = function;
    this->workArgument = argument;
    if (this->thread != nullptr && this->thread->Start())
    {
        return true;
    }
    this->workFunction = nullptr;
    this->workArgument = nullptr;
    return false;
}

void RemotingWorkerThread::StopWorking()
{
    if (this->thread != nullptr)
    {
        this->thread->Stop(false);
    }
}

void RemotingWorkerThread::Join()
{
    if (this->thread != nullptr)
    {
        this->thread->Join();
    }
}

void RemotingWorkerThread::Abort()
{
    if (this->thread != nullptr)
    {
        this->thread->Abort();
    }
}

bool RemotingWorkerThread::IsIdle() const noexcept
{
    return this->thread != nullptr && this->thread->IsStarted() && !this->thread->IsBusy();
}

// See RemotingThreadBase::RunInternal for the attribute.
__attribute__((no_sanitize("null"))) void RemotingWorkerThread::RunInternal(void* worker)
{
    auto* self = static_cast<RemotingWorkerThread*>(worker);
    try
    {
        if (self->workFunction != nullptr)
        {
            self->workFunction(self->workArgument);
        }
    }
    catch (abi::__forced_unwind&)
    {
        // The cancellation must reach the thread's own loop.
        throw;
    }
    catch (const CommonRemotingException& e)
    {
        if (RemotingLog::IsEnabled(RemotingLog::LogLevel::Error))
        {
            RemotingLog::Write(RemotingLog::LogLevel::Error, "Exception was thrwon in remoting worker thread: %s",
                e.ToString().c_str());
        }
    }
    catch (...)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error, "Unspecified exception was thrwon in remoting worker thread");
    }
    self->workFunction = nullptr;
    self->workArgument = nullptr;
}

} // namespace CommonRemoting
