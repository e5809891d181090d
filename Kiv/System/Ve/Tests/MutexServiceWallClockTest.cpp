#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>

#include "Kiv/System/Ve/IMutexService.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

// The wall clock as this test program sees it. Tests must not set the host's
// clock, so a test shifts the readings that the program takes instead; with
// no shift every reading is passed through unchanged.
namespace
{
std::atomic<std::int64_t> wallClockShiftNs{0};
}

extern "C" int clock_gettime(clockid_t clock, struct timespec* time) noexcept
{
    using ClockGetTime = int (*)(clockid_t, struct timespec*);
    static const auto next = reinterpret_cast<ClockGetTime>(dlsym(RTLD_NEXT, "clock_gettime"));
    const int result = next(clock, time);
    const std::int64_t shift = wallClockShiftNs.load(std::memory_order_relaxed);
    if (result == 0 && shift != 0 && clock == CLOCK_REALTIME)
    {
        const std::int64_t ns = static_cast<std::int64_t>(time->tv_sec) * 1000000000LL + time->tv_nsec + shift;
        time->tv_sec = static_cast<time_t>(ns / 1000000000LL);
        time->tv_nsec = static_cast<long>(ns % 1000000000LL);
    }
    return result;
}

namespace Kiv::System::Ve::Tests
{
namespace
{

class WallClockShift
{
public:
    explicit WallClockShift(std::chrono::nanoseconds shift)
    {
        wallClockShiftNs.store(shift.count());
    }
    ~WallClockShift()
    {
        wallClockShiftNs.store(0);
    }
    WallClockShift(const WallClockShift&) = delete;
    WallClockShift& operator=(const WallClockShift&) = delete;
};

class MutexServiceWallClockTest : public VeTest
{
};

// Regression: timed locks waited for a deadline on the wall clock, so a wall
// clock set back while a thread waited stretched its wait by the same amount.
TEST_F(MutexServiceWallClockTest, TimedLockIsNotStretchedWhenTheWallClockIsSetBack)
{
    std::unique_ptr<IMutexService> mutex(GetServiceFactory().CreateMutex(false));
    std::promise<void> release;
    std::promise<void> locked;
    auto holder = std::async(std::launch::async,
                             [&]
                             {
                                 pthread_setname_np(pthread_self(), "VeLockHolder");
                                 mutex->Lock();
                                 locked.set_value();
                                 release.get_future().wait();
                                 mutex->Unlock();
                             });
    locked.get_future().wait();

    // Readings one hour ahead, as if the clock was set back by an hour right
    // after the waiter computed its deadline.
    WallClockShift shift(std::chrono::hours(1));
    auto waiter = std::async(std::launch::async,
                             [&]
                             {
                                 pthread_setname_np(pthread_self(), "VeTimedWaiter");
                                 return mutex->TimedLock(100);
                             });
    const bool timedOut = waiter.wait_for(std::chrono::seconds(120)) == std::future_status::ready;
    release.set_value();
    holder.get();
    const std::int32_t result = waiter.get();
    if (result == 0)
    {
        mutex->Unlock();
    }
    EXPECT_TRUE(timedOut) << "the timed lock waited on the shifted wall clock";
    EXPECT_EQ(-1, result);
}

} // namespace
} // namespace Kiv::System::Ve::Tests
