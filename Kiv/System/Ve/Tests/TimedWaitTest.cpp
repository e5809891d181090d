#include <gtest/gtest.h>

#include <linux/filter.h>
#include <linux/futex.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Kiv/System/Ve/ICondVariableService.hpp"
#include "Kiv/System/Ve/IMutexService.hpp"
#include "Kiv/System/Ve/IRWLockService.hpp"
#include "Kiv/System/Ve/ISemaphoreService.hpp"
#include "Kiv/System/Ve/Tests/SynchronisationTestSupport.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

namespace Kiv::System::Ve::Tests
{
namespace
{

using std::chrono::milliseconds;
using std::chrono::steady_clock;
using Holder = RWLockHolder::Mode;

class TimedWaitTest : public VeTest
{
public:
    std::unique_ptr<IRWLockService> NewRWLock()
    {
        return std::unique_ptr<IRWLockService>(GetServiceFactory().CreateRWLock());
    }

    std::unique_ptr<ISemaphoreService> NewSemaphore(std::uint32_t value)
    {
        return std::unique_ptr<ISemaphoreService>(GetServiceFactory().CreateSemaphore(value));
    }

    std::unique_ptr<IMutexService> NewMutex()
    {
        return std::unique_ptr<IMutexService>(GetServiceFactory().CreateMutex(false));
    }

    std::unique_ptr<ICondVariableService> NewConditionVariable()
    {
        return std::unique_ptr<ICondVariableService>(GetServiceFactory().CreateConditionVariable());
    }

    // A wait on a fresh condition variable that nobody notifies.
    bool WaitUnnotified(const std::function<bool(ICondVariableService&, IMutexService&)>& wait)
    {
        auto mutex = NewMutex();
        auto condition = NewConditionVariable();
        mutex->Lock();
        const bool result = wait(*condition, *mutex);
        mutex->Unlock();
        return result;
    }
};

struct TimedCase
{
    const char* name;
    std::function<bool(TimedWaitTest&)> operation;
    bool expected;
    // For a time-out: the operation's own timeout, a lower bound of its duration.
    milliseconds timeout;
};

TEST_F(TimedWaitTest, TimedAndTryOperationsReturnFalseOnTimeOutAndTrueOnSuccess)
{
    const auto in50ms = [] { return steady_clock::now() + milliseconds(50); };
    const std::vector<TimedCase> cases = {
        {"condition WaitFor 0 ms, nobody notifies",
         [](TimedWaitTest& t) { return t.WaitUnnotified([](auto& c, auto& m) { return c.WaitFor(m, 0); }); }, false,
         milliseconds(0)},
        {"condition WaitFor 50 ms, nobody notifies",
         [](TimedWaitTest& t) { return t.WaitUnnotified([](auto& c, auto& m) { return c.WaitFor(m, 50); }); }, false,
         milliseconds(50)},
        {"condition WaitUntil now + 50 ms, nobody notifies",
         [&](TimedWaitTest& t) {
             return t.WaitUnnotified([&](auto& c, auto& m) { return c.WaitUntil(m, in50ms()); });
         },
         false, milliseconds(50)},
        {"rwlock TryAcquireReadLock, free",
         [](TimedWaitTest& t) {
             auto lock = t.NewRWLock();
             const bool taken = lock->TryAcquireReadLock();
             if (taken)
             {
                 lock->ReleaseReadLock();
             }
             return taken;
         },
         true, milliseconds(0)},
        {"rwlock TryAcquireReadLock, write lock held elsewhere",
         [](TimedWaitTest& t) {
             auto lock = t.NewRWLock();
             RWLockHolder holder(*lock, Holder::Write);
             return lock->TryAcquireReadLock();
         },
         false, milliseconds(0)},
        {"rwlock TryAcquireWriteLock, free",
         [](TimedWaitTest& t) {
             auto lock = t.NewRWLock();
             const bool taken = lock->TryAcquireWriteLock();
             if (taken)
             {
                 lock->ReleaseWriteLock();
             }
             return taken;
         },
         true, milliseconds(0)},
        {"rwlock TryAcquireWriteLock, read lock held elsewhere",
         [](TimedWaitTest& t) {
             auto lock = t.NewRWLock();
             RWLockHolder holder(*lock, Holder::Read);
             return lock->TryAcquireWriteLock();
         },
         false, milliseconds(0)},
        {"rwlock TimedAcquireReadLock 50 ms, read lock held elsewhere",
         [](TimedWaitTest& t) {
             auto lock = t.NewRWLock();
             RWLockHolder holder(*lock, Holder::Read);
             const bool taken = lock->TimedAcquireReadLock(50);
             if (taken)
             {
                 lock->ReleaseReadLock();
             }
             return taken;
         },
         true, milliseconds(0)},
        {"rwlock TimedAcquireReadLock 50 ms, write lock held elsewhere",
         [](TimedWaitTest& t) {
             auto lock = t.NewRWLock();
             RWLockHolder holder(*lock, Holder::Write);
             return lock->TimedAcquireReadLock(50);
         },
         false, milliseconds(50)},
        {"rwlock TimedAcquireWriteLock 50 ms, free",
         [](TimedWaitTest& t) {
             auto lock = t.NewRWLock();
             const bool taken = lock->TimedAcquireWriteLock(50);
             if (taken)
             {
                 lock->ReleaseWriteLock();
             }
             return taken;
         },
         true, milliseconds(0)},
        {"rwlock TimedAcquireWriteLock 50 ms, read lock held elsewhere",
         [](TimedWaitTest& t) {
             auto lock = t.NewRWLock();
             RWLockHolder holder(*lock, Holder::Read);
             return lock->TimedAcquireWriteLock(50);
         },
         false, milliseconds(50)},
        {"semaphore TryWait, value 1", [](TimedWaitTest& t) { return t.NewSemaphore(1)->TryWait(); }, true,
         milliseconds(0)},
        {"semaphore TryWait, value 0", [](TimedWaitTest& t) { return t.NewSemaphore(0)->TryWait(); }, false,
         milliseconds(0)},
        {"semaphore Wait 10 ms, value 1", [](TimedWaitTest& t) { return t.NewSemaphore(1)->Wait(10); }, true,
         milliseconds(0)},
        {"semaphore Wait 10 ms, value 0", [](TimedWaitTest& t) { return t.NewSemaphore(0)->Wait(10); }, false,
         milliseconds(10)},
        {"semaphore Wait without limit, value 1", [](TimedWaitTest& t) { return t.NewSemaphore(1)->Wait(0); },
         true, milliseconds(0)},
    };

    for (const TimedCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto start = steady_clock::now();
        EXPECT_EQ(c.expected, c.operation(*this));
        if (!c.expected)
        {
            // Waits end on the monotonic clock: never before their timeout,
            // and not much after it (the bound only catches a wait that hangs).
            const milliseconds elapsed = ElapsedSince(start);
            EXPECT_GE(elapsed, c.timeout);
            EXPECT_LT(elapsed, c.timeout + milliseconds(30000));
        }
    }
}

// A deadline before the monotonic clock's start has passed: the wait reports
// the time-out instead of rejecting the time as invalid.
TEST_F(TimedWaitTest, ConditionDeadlineBeforeClockStartTimesOut)
{
    const std::vector<ICondVariableService::Deadline> deadlines = {
        ICondVariableService::Deadline{},
        ICondVariableService::Deadline(std::chrono::nanoseconds(-1)),
        ICondVariableService::Deadline(std::chrono::nanoseconds(-1500000000)),
        ICondVariableService::Deadline::min(),
    };
    for (const auto& deadline : deadlines)
    {
        SCOPED_TRACE(deadline.time_since_epoch().count());
        EXPECT_FALSE(WaitUnnotified([&](auto& c, auto& m) { return c.WaitUntil(m, deadline); }));
    }
}

// Lets the calling thread's futex waits with a deadline on the real-time clock
// fail with EPERM, which the C library treats as fatal: a wait that measures
// its deadline on the wall clock aborts the process. Returns false when the
// kernel refuses the filter.
bool ForbidWallClockDeadlines()
{
    constexpr std::uint32_t argsOffset = offsetof(struct seccomp_data, args);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr std::uint32_t lowWord = 0;
    constexpr std::uint32_t highWord = 4;
#else
    constexpr std::uint32_t lowWord = 4;
    constexpr std::uint32_t highWord = 0;
#endif
    constexpr std::uint32_t opOffset = argsOffset + 1 * 8 + lowWord;
    constexpr std::uint32_t timeoutLowOffset = argsOffset + 3 * 8 + lowWord;
    constexpr std::uint32_t timeoutHighOffset = argsOffset + 3 * 8 + highWord;
#ifdef __NR_futex_time64
    constexpr std::uint32_t otherFutex = __NR_futex_time64;
#else
    constexpr std::uint32_t otherFutex = __NR_futex;
#endif
    const std::vector<sock_filter> program = {
        /* 0 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        /* 1 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_futex, 1, 0),
        /* 2 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, otherFutex, 0, 7),
        /* 3 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, opOffset),
        /* 4 */ BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, FUTEX_CLOCK_REALTIME, 0, 5),
        /* 5 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, timeoutLowOffset),
        /* 6 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 0, 2),
        /* 7 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, timeoutHighOffset),
        /* 8 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 1, 0),
        /* 9 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        /* 10 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog fprog{static_cast<unsigned short>(program.size()), const_cast<sock_filter*>(program.data())};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::syscall(__NR_seccomp, SECCOMP_SET_MODE_FILTER, 0, &fprog) == 0;
}

// Whether this kernel lets a process install the filter above, tried in a
// child so that this process stays unfiltered.
bool CanForbidWallClockDeadlines()
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::_exit(ForbidWallClockDeadlines() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Regression: the timed read-write-lock and semaphore waits put their deadline
// on the real-time clock, so setting the clock back stretched them.
TEST_F(TimedWaitTest, TimedWaitsMeasureTheirDeadlineOnTheMonotonicClock)
{
    if (!CanForbidWallClockDeadlines())
    {
        GTEST_SKIP() << "the kernel refuses system-call filters here";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto allTimeOut = [this] {
        auto lock = NewRWLock();
        RWLockHolder holder(*lock, Holder::Write);
        auto semaphore = NewSemaphore(0);
        auto mutex = NewMutex();
        auto condition = NewConditionVariable();
        if (!ForbidWallClockDeadlines())
        {
            ::_exit(2);
        }
        bool anyTaken = lock->TimedAcquireReadLock(20) || lock->TimedAcquireWriteLock(20) || semaphore->Wait(20);
        mutex->Lock();
        anyTaken = condition->WaitFor(*mutex, 20) || anyTaken;
        ::_exit(anyTaken ? 1 : 0);
    };
    EXPECT_EXIT(allTimeOut(), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace Kiv::System::Ve::Tests
