#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/ISemaphoreService.hpp"
#include "Kiv/System/Ve/Internal/ThreadServiceBase.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

// A POSIX thread that has its name, scheduling (FIFO when the priority is not
// 0, explicit rather than inherited) and CPU affinity from its first
// instruction on. StartThread returns only once the new thread runs its
// routine, so the settings and the flags are settled by then.
//
// Owner's thread: StartThread, the setters, Join, Cancel, destruction. The new
// thread writes isRunning, isStarted, isFinished and startError; startError is
// read only after the start handshake (startedSignal).
class ThreadService : public ThreadServiceBase
{
public:
    // Stores the settings; nothing reaches the operating system before
    // StartThread. Names longer than 15 characters are cut.
    ThreadService(StartRoutine startRoutine, void* argument, const Kiv::BasicString<char>& name,
                  std::uint32_t priority, std::uint32_t cpuAffinity, std::uint32_t stackSize);
    // Waits for a thread that was created and not joined, so destroying the
    // service of a running thread blocks until its routine returns. Called on
    // that thread itself (by the routine, once StartThread has returned), it
    // lets the thread end on its own instead.
    ~ThreadService() override;

    // A previous thread of this object that was not joined is joined first.
    void StartThread() override;

    // These need a created thread that was not joined; without one they throw
    // the operation's text with the error text of ESRCH.
    void ChangeName(const Kiv::BasicString<char>& name) override;
    void ChangePriority(std::uint32_t priority) override;
    void ChangeCpuAffinity(std::uint32_t cpuAffinity) override;
    void Join() override;
    void Cancel() override;
    bool Joinable() override;

    static void Sleep(std::uint32_t milliseconds);
    static std::uint32_t GetCurrentThreadId();
    static void SetAsynchronousCancelability(bool enable);

protected:
    bool HasThread() const override;

private:
    static void* RunInternal(void* self);
    void JoinPreviousThread();
    [[noreturn]] void ThrowStartFailure(const char* stepText, int error, pthread_attr_t* attributes);

    pthread_t thread{};
    std::atomic<bool> isFinished{false};
    std::unique_ptr<ISemaphoreService> startedSignal;
    Kiv::BasicString<char> startError;
    // A created thread that was neither joined nor detached.
    std::atomic<bool> threadHeld{false};
};

} // namespace Kiv::System::Ve::Internal::Linux
