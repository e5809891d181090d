#pragma once

#include <functional>
#include <thread>

namespace Kiv::System::Acf::Internal
{

// Turns SIGTERM (and SIGINT, Ctrl-C) into a call on an ordinary thread. The signal handler only
// writes one byte into a pipe (the self-pipe pattern); the thread
// "TermSignal" reads it and runs the reaction, where logging, locking and
// remote calls are safe.
//
// The handler and its pipe are installed once per process and stay; a signal
// that comes while no watcher runs is recorded in the pipe and handed to the
// next watcher. One watcher runs at a time; Start and Stop are called by the
// thread that owns the watcher.
class TerminationSignalWatcher
{
public:
    using Reaction = std::function<void()>;

    TerminationSignalWatcher() = default;
    ~TerminationSignalWatcher();

    TerminationSignalWatcher(const TerminationSignalWatcher&) = delete;
    TerminationSignalWatcher& operator=(const TerminationSignalWatcher&) = delete;

    // Installs the handler (once per process) and starts the thread. Raises
    // InvalidOperationException when the pipe, the handler or the thread
    // cannot be made.
    void Start(Reaction reaction);
    // Ends the thread and waits for it; a reaction in progress finishes first.
    void Stop();

private:
    void Watch();

    Reaction reaction;
    std::thread thread;
    // Written by Stop to end the thread's wait.
    int stopPipe[2] = {-1, -1};
};

} // namespace Kiv::System::Acf::Internal
