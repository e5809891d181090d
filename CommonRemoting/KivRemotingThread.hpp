#pragma once

#include "CommonRemoting/RemotingThreadBase.hpp"
#include "Kiv/System/Commons/Threading/AutoResetEvent2.hpp"
#include "Kiv/System/Commons/Threading/Thread.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace CommonRemoting
{

// A remoting thread over the framework's thread and auto-reset event. The
// framework thread (with the name, normal scheduling, no CPU binding and the
// stack size) is made by the first Start: making it creates the
// operating-system thread, and a failure there is then Start's false result,
// which its callers handle, rather than an exception out of a constructor.
class KivRemotingThread : public RemotingThreadBase
{
public:
    KivRemotingThread(std::string name, ThreadFunction function, void* argument, std::uint32_t stackSize);
    // Ends a loop that still runs before the thread and the event go.
    ~KivRemotingThread() override;

protected:
    bool StartThreadInternal() override;
    void WaitForStartInternal() override;
    void SignalStartInternal() override;
    void JoinInternal() override;
    void AbortInternal() override;

private:
    // Declared before the thread: the thread's loop waits on the event, so the
    // thread must be gone first.
    Kiv::System::Commons::Threading::AutoResetEvent2 startEvent;
    std::unique_ptr<Kiv::System::Commons::Threading::Thread> thread;
};

} // namespace CommonRemoting
