#pragma once

#include <semaphore.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace Kiv::Plc::Commons::Esm
{

// A named real-time event of the first version, in the events' segment:
// couples a publisher and one subscriber across threads and processes with
// two process-shared counting semaphores.
//
// Per activation: the subscriber waits (WaitOne with flag true marks it
// ready), runs, reports Done and clears subscriberReady; a publisher's
// SetAndWaitOne returns false at once while no subscriber is ready. A Set
// without a waiting subscriber stays pending, one per Set.
//
// Every semaphore failure other than a zero count (Set) or a time-out (timed
// waits) raises boost::interprocess::interprocess_exception; a wait
// interrupted by a signal goes on. Time-outs: 0 waits without limit, any other
// value is a limit in milliseconds on the monotonic clock.
//
// Made and found by the registry (RtEventManager) only; its name is the name
// of its object in the segment.
class RtEvent
{
public:
    static constexpr const char* ObjectNamePrefix = "RtEvent$";

    RtEvent();
    explicit RtEvent(std::uint32_t initialDoneCount);
    ~RtEvent();

    RtEvent(const RtEvent&) = delete;
    RtEvent& operator=(const RtEvent&) = delete;

    // Discards completions left from an earlier activation, then signals the
    // subscriber.
    void Set();
    void Done();
    bool WaitOne(std::uint32_t timeout, bool markSubscriberReady);
    bool SetAndWaitOne(std::uint32_t timeout);

    // Set by WaitOne with flag true; the subscriber clears it after each
    // activation. Sequentially consistent.
    std::atomic<bool> subscriberReady{false};

private:
    static bool Take(sem_t& semaphore, std::uint32_t timeout);

    sem_t signalSemaphore;
    sem_t doneSemaphore;
};

static_assert(std::atomic<bool>::is_always_lock_free, "the flag works across processes");

} // namespace Kiv::Plc::Commons::Esm
