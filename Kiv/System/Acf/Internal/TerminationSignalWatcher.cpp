#include "Kiv/System/Acf/Internal/TerminationSignalWatcher.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

namespace Kiv::System::Acf::Internal
{

namespace
{

// The process-wide pipe of the handler; never closed, so the handler never
// writes into a descriptor that was reused.
int signalPipe[2] = {-1, -1};
std::once_flag installOnce;
bool installed = false;

extern "C" void RecordTerminationSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a pending request: nothing is lost.
    (void)!::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

void InstallHandler()
{
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        return;
    }
    struct sigaction action = {};
    action.sa_handler = &RecordTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Ctrl-C in a terminal sends SIGINT to every process of the system at
    // once; it asks for the same orderly shut-down as SIGTERM.
    installed = ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

void Drain(int descriptor)
{
    char buffer[64];
    while (::read(descriptor, buffer, sizeof buffer) > 0)
    {
    }
}

} // namespace

TerminationSignalWatcher::~TerminationSignalWatcher()
{
    this->Stop();
}

void TerminationSignalWatcher::Start(Reaction newReaction)
{
    std::call_once(installOnce, &InstallHandler);
    if (!installed)
    {
        throw Commons::InvalidOperationException("Could not install the handler of SIGTERM and SIGINT.");
    }
    this->Stop();
    if (::pipe2(this->stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        throw Commons::InvalidOperationException("Could not create the stop pipe of the SIGTERM watcher.");
    }
    this->reaction = std::move(newReaction);
    this->thread = std::thread([this] { this->Watch(); });
}

void TerminationSignalWatcher::Stop()
{
    if (this->thread.joinable())
    {
        const char byte = 1;
        (void)!::write(this->stopPipe[1], &byte, 1);
        this->thread.join();
    }
    for (int& descriptor : this->stopPipe)
    {
        if (descriptor >= 0)
        {
            ::close(descriptor);
            descriptor = -1;
        }
    }
}

void TerminationSignalWatcher::Watch()
{
    ::pthread_setname_np(::pthread_self(), "TermSignal");
    for (;;)
    {
        pollfd entries[2] = {{signalPipe[0], POLLIN, 0}, {this->stopPipe[0], POLLIN, 0}};
        const int ready = ::poll(entries, 2, -1);
        if (ready < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return;
        }
        if ((entries[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
        {
            return;
        }
        if ((entries[0].revents & POLLIN) != 0)
        {
            // Several signals before the reaction runs ask for one shut-down.
            Drain(signalPipe[0]);
            this->reaction();
        }
    }
}

} // namespace Kiv::System::Acf::Internal
