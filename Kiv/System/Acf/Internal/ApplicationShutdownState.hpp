#pragma once

#include "Kiv/System/Commons/Threading/AutoResetEvent.hpp"

#include <atomic>
#include <memory>

namespace Kiv::System::Acf::Internal
{

// The piece of the application object by which other threads end the main
// thread's wait: the shutdown flag, the restart flag and the shutdown event.
// RequestShutdown is called from remote-service threads and the SIGTERM path;
// WaitForShutdown and the event's renewal and release only by the main
// thread. No lock: the flags are atomic, the event wakes the main thread.
class ApplicationShutdownState
{
public:
    // Without an event: the base set-up creates it. A request before that is
    // kept by the flag.
    ApplicationShutdownState();
    virtual ~ApplicationShutdownState() = default;

    ApplicationShutdownState(const ApplicationShutdownState&) = delete;
    ApplicationShutdownState& operator=(const ApplicationShutdownState&) = delete;

    // The restart flag first, so that a thread that sees the shutdown flag
    // also sees the restart request; the last request decides.
    void RequestShutdown(bool restart)
    {
        this->restartRequested.store(restart);
        this->shutdownRequested.store(true);
        std::shared_ptr<Commons::Threading::AutoResetEvent> event = std::atomic_load(&this->shutdownEvent);
        if (event != nullptr)
        {
            event->Set();
        }
    }

    // Blocks until a shutdown is requested; a request made before the wait is
    // not lost (the event keeps its signal, and the flag is looked at first).
    void WaitForShutdown();

    // The default run: waits for the shutdown request.
    virtual int Run();

    bool IsShutdownRequested() const { return shutdownRequested.load(); }
    bool IsRestartRequested() const { return restartRequested.load(); }

    // The base set-up: a new event, not signalled.
    void CreateShutdownEvent();
    // The disposal releases the event; the flags keep their values.
    void ReleaseShutdownEvent();

private:
    std::atomic<bool> shutdownRequested{false};
    std::atomic<bool> restartRequested{false};
    // Read by requesting threads while the main thread may renew or release
    // it: accessed with the atomic shared_ptr functions.
    std::shared_ptr<Commons::Threading::AutoResetEvent> shutdownEvent;
};

} // namespace Kiv::System::Acf::Internal
