#include "Kiv/System/Commons/Ipc/AutoResetEvent.hpp"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/interprocess/sync/scoped_lock.hpp>

#include <cstdint>

namespace Kiv::System::Commons::Ipc
{

namespace
{

// Longer time-outs are waited as this one (about 31 years): the wall-clock
// deadline must stay representable.
constexpr unsigned long longestTimeoutMs = 1000000000000UL;

using Lock = boost::interprocess::scoped_lock<boost::interprocess::interprocess_mutex>;

} // namespace

AutoResetEvent::AutoResetEvent(bool initialState)
    : signalled(initialState)
{
}

void AutoResetEvent::Set()
{
    Lock lock(this->mutex);
    this->signalled = true;
    this->condition.notify_one();
}

void AutoResetEvent::Reset()
{
    Lock lock(this->mutex);
    this->signalled = false;
}

bool AutoResetEvent::TimedWaitOne(unsigned long timeout)
{
    Lock lock(this->mutex);
    // In 64 bits: a 32-bit product of milliseconds times 1000 wraps after
    // about 71 minutes and would end a long wait almost at once.
    const std::int64_t microseconds = static_cast<std::int64_t>(timeout < longestTimeoutMs ? timeout : longestTimeoutMs) * 1000;
    const boost::posix_time::ptime deadline =
        boost::posix_time::microsec_clock::universal_time() + boost::posix_time::microseconds(microseconds);
    while (!this->signalled)
    {
        if (!this->condition.timed_wait(lock, deadline))
        {
            break;
        }
    }
    // Read after the time-out too: a Set that came while the waiter re-took
    // the mutex is taken and reported, never cleared unseen.
    const bool result = this->signalled;
    this->signalled = false;
    return result;
}

} // namespace Kiv::System::Commons::Ipc
