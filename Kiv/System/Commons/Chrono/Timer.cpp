#include "Kiv/System/Commons/Chrono/Timer.hpp"

#include <exception>

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

namespace Kiv::System::Commons::Chrono
{

namespace
{

using Diagnostics::Logging::LogFormat;
using Diagnostics::Logging::LogLevel;

// One per TimerServiceCallback in progress on this thread. A timer destroyed
// by one of its own subscribers marks its frames, so that the callback
// neither calls further subscribers nor touches the timer again.
struct CallbackFrame
{
    const Timer* timer;
    bool timerDestroyed;
    CallbackFrame* previous;
};

thread_local CallbackFrame* currentFrame = nullptr;

class FramePush
{
public:
    explicit FramePush(CallbackFrame& frame) noexcept
        : frame(frame)
    {
        currentFrame = &frame;
    }

    ~FramePush()
    {
        currentFrame = this->frame.previous;
    }

    FramePush(const FramePush&) = delete;
    FramePush& operator=(const FramePush&) = delete;

private:
    CallbackFrame& frame;
};

} // namespace

Timer::Timer(std::uint32_t intervalUs, const String& name, std::uint32_t priority, std::uint32_t cpuAffinity)
{
    this->service = Kiv::AppDomainSingleton<Ve::Internal::ServiceFactory>::GetInstance().CreateTimer(
        intervalUs, name, priority, this, &Timer::TimerServiceCallback, cpuAffinity);
    if (this->service == nullptr)
    {
        throw InvalidOperationException("{0}: Can not create Timer Service.", "Timer");
    }
}

Timer::~Timer()
{
    for (CallbackFrame* frame = currentFrame; frame != nullptr; frame = frame->previous)
    {
        if (frame->timer == this)
        {
            frame->timerDestroyed = true;
        }
    }
    // First the thread: no subscriber may run once the lists go.
    delete this->service;
    this->service = nullptr;
}

void Timer::Start()
{
    const bool wasRunning = this->isRunning.exchange(true);
    try
    {
        this->service->Start();
    }
    catch (...)
    {
        this->isRunning = wasRunning;
        throw;
    }
}

void Timer::Stop()
{
    this->service->Stop();
    this->isRunning = false;
}

std::uint32_t Timer::GetInterval() const
{
    return this->service->GetInterval();
}

std::uint32_t Timer::GetPriority() const
{
    return this->service->GetPriority();
}

std::uint32_t Timer::GetCpuAffinity() const
{
    return this->service->GetCpuAffinity();
}

const String& Timer::GetName() const
{
    return this->service->GetTimerName();
}

void Timer::SetInterval(std::uint32_t intervalUs)
{
    this->service->SetInterval(intervalUs);
}

void Timer::SetName(const String& name)
{
    this->service->SetName(name);
}

void Timer::SetPriority(std::uint32_t priority)
{
    this->service->SetPriority(priority);
}

void Timer::SetCpuAffinity(std::uint32_t cpuAffinity)
{
    this->service->SetCPUAffinity(cpuAffinity);
}

void Timer::AddCallback(void* context, Callback callback)
{
    if (callback == nullptr)
    {
        throw Kiv::Exception("As argument passed delegate is not valid.");
    }
    this->callbacks.AddFront(PlainCallback{context, callback});
}

void Timer::RemoveCallback(void* context, Callback callback)
{
    this->callbacks.RemoveIf([context, callback](const PlainCallback& entry) {
        return entry.context == context && entry.callback == callback;
    });
}

void Timer::TimerServiceCallback(void* context)
{
    using CallbackList = Internal::SubscriberList<PlainCallback>;
    using HandlerList = Internal::SubscriberList<TimerElapsedEvent::Delegate>;

    Timer* const timer = static_cast<Timer*>(context);
    if (timer == nullptr)
    {
        return;
    }
    CallbackFrame frame{timer, false, currentFrame};
    const FramePush push(frame);
    // Pinned before the first call, so that the lists outlive a subscriber
    // that destroys the timer.
    const CallbackList::Snapshot plainCallbacks = timer->callbacks.PinForWalk();
    const HandlerList::Snapshot handlers = timer->Elapsed.subscribers.PinForWalk();

    try
    {
        if (plainCallbacks)
        {
            for (const auto& entry : *plainCallbacks)
            {
                CallbackList::Invoke(*entry, [](const PlainCallback& plain) { plain.callback(plain.context); });
                if (frame.timerDestroyed)
                {
                    return;
                }
            }
        }
        if (handlers)
        {
            for (const auto& entry : *handlers)
            {
                HandlerList::Invoke(*entry, [](const TimerElapsedEvent::Delegate& handler) { handler(); });
                if (frame.timerDestroyed)
                {
                    return;
                }
            }
        }
    }
    catch (...)
    {
        LogSubscriberFailure(frame.timerDestroyed ? nullptr : timer);
    }
}

void Timer::LogSubscriberFailure(const Timer* timer) noexcept
{
    // Nothing may leave the timer thread, a failing log call included.
    try
    {
        // The name of a timer that its subscriber destroyed is gone with it.
        const String name = timer != nullptr ? timer->GetName() : String();
        try
        {
            throw;
        }
        catch (const String& text)
        {
            LogFormat(log, LogLevel::Error, "Exception occurs in timer {0}: {1}", name, text);
        }
        catch (const Kiv::Exception& e)
        {
            LogFormat(log, LogLevel::Error, "Exception occurs in timer '{0}': {1}", name, e.ToString());
        }
        catch (const std::exception& e)
        {
            LogFormat(log, LogLevel::Error, "Exception occurs in timer '{0}': {1}", name, e.what());
        }
        catch (...)
        {
            LogFormat(log, LogLevel::Error, "Unknown exception occurs in timer '{0}'.", name);
        }
    }
    catch (...)
    {
    }
}

} // namespace Kiv::System::Commons::Chrono
