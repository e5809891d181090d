#pragma once

#include <atomic>
#include <cstdint>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Chrono/Internal/SubscriberList.hpp"
#include "Kiv/System/Commons/Chrono/TimerElapsedEvent.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Ve/ITimerService.hpp"

namespace Kiv::System::Commons::Chrono
{

// A named periodic timer with priority and CPU affinity. At every interval
// its own thread (a timer service of the operating-system layer) calls the
// plain callbacks, then the delegates of Elapsed; the first call comes right
// at Start. What a subscriber throws is logged and ends that interval's
// calls; the timer goes on.
//
// Threads: Start, Stop, the settings and the destructor belong to the owner.
// Stop and the destructor may also be called by a subscriber on the timer
// thread: Stop then lets the thread end once the calls return, and after the
// destructor no further subscriber is called and the timer is not touched
// again. Subscribers may be added and removed from any thread at any time
// (see TimerElapsedEvent); the timer thread takes no lock for its calls.
class Timer : private Diagnostics::Logging::Loggable<Timer>
{
public:
    using Callback = void (*)(void* context);

    // Binds the class logger (a log manager must exist) and creates the timer
    // service; throws InvalidOperationException "{0}: Can not create Timer
    // Service." when the layer gives none.
    Timer(std::uint32_t intervalUs, const String& name, std::uint32_t priority, std::uint32_t cpuAffinity);
    // Ends the timer thread (waiting for the calls in progress unless called
    // from one of them), then frees the subscriber lists.
    ~Timer();

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Failures of the timer service (already started, no thread) pass through
    // as VeException and leave IsRunning as it was.
    void Start();
    void Stop();

    // True between Start and Stop.
    bool IsRunning() const noexcept
    {
        return this->isRunning;
    }

    // Microseconds.
    std::uint32_t GetInterval() const;
    std::uint32_t GetPriority() const;
    std::uint32_t GetCpuAffinity() const;
    const String& GetName() const;

    // A running timer keeps its interval until it is started again.
    void SetInterval(std::uint32_t intervalUs);
    // Names are cut to 15 characters. A running timer's thread is changed at
    // once; a change that fails throws and keeps the old value.
    void SetName(const String& name);
    void SetPriority(std::uint32_t priority);
    void SetCpuAffinity(std::uint32_t cpuAffinity);

    // Plain callbacks are called before the delegates, the most recently added
    // first. A null callback is refused with Kiv::Exception "As argument
    // passed delegate is not valid.". Removal takes out every entry with the
    // same callback and context, with the guarantees of TimerElapsedEvent.
    void AddCallback(void* context, Callback callback);
    void RemoveCallback(void* context, Callback callback);

    // The handler given to the timer service; context is the timer.
    static void TimerServiceCallback(void* context);

    TimerElapsedEvent Elapsed;

private:
    struct PlainCallback
    {
        void* context;
        Callback callback;
    };

    // Logs the exception in flight; called from a catch clause.
    static void LogSubscriberFailure(const Timer* timer) noexcept;

    Internal::SubscriberList<PlainCallback> callbacks;
    Ve::ITimerService* service = nullptr;
    std::atomic<bool> isRunning{false};
};

} // namespace Kiv::System::Commons::Chrono
