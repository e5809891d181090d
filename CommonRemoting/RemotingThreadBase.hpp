#pragma once

#include "CommonRemoting/CRemotingObject.hpp"

#include <atomic>
#include <cstdint>
#include <string>

namespace CommonRemoting
{

// A reusable thread of the library: once started, its loop sleeps until it is
// given the start signal, runs its function once, and sleeps again, until it is
// stopped. The platform supplies the operating-system thread and the signal
// (KivRemotingThread). Held through shared pointers.
//
// The three flags are atomics: the thread writes them, the thread pool and
// others read them without a lock.
class RemotingThreadBase : public CRemotingObject
{
public:
    using ThreadFunction = void (*)(void*);

    // Nothing runs yet; the function may be null (the loop then only waits).
    RemotingThreadBase(std::string name, ThreadFunction function, void* argument, std::uint32_t stackSize);
    virtual ~RemotingThreadBase();
    RemotingThreadBase(const RemotingThreadBase&) = delete;
    RemotingThreadBase& operator=(const RemotingThreadBase&) = delete;

    // Starts the operating-system thread when it does not run yet, then gives
    // the start signal (when there is a function). False when the thread could
    // not be started.
    bool Start();
    // Asks the loop to end and wakes it; with join, waits until it has ended.
    void Stop(bool join);
    void Join();
    // Cancels the operating-system thread when it was started.
    void Abort();

    // The body of the operating-system thread; argument is the RemotingThreadBase.
    static void RunInternal(void* thread);

    const std::string& GetName() const noexcept { return this->name; }
    std::uint32_t GetStackSize() const noexcept { return this->stackSize; }
    bool IsStarted() const noexcept { return this->started.load(); }
    bool IsStopRequested() const noexcept { return this->stopRequested.load(); }
    // True while the function runs or is about to run.
    bool IsBusy() const noexcept { return this->busy.load(); }

protected:
    // Creates and starts the operating-system thread that runs RunInternal with this object.
    virtual bool StartThreadInternal() = 0;
    // Blocks until the start signal; a signal given before the wait is kept for it.
    virtual void WaitForStartInternal() = 0;
    virtual void SignalStartInternal() = 0;
    virtual void JoinInternal() = 0;
    virtual void AbortInternal() = 0;

private:
    void Loop();

    std::string name;
    ThreadFunction function;
    void* argument;
    std::uint32_t stackSize;
    std::atomic<bool> started{false};
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> busy{false};
};

} // namespace CommonRemoting
