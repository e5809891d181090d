// Wake-up of a waiter in another process: a ping-pong between two processes
// through two AutoResetEvent2 in shared memory, against the same ping-pong
// through two bare futex words (one wake system call per signal). Each
// iteration is one round trip, that is two cross-process wake-ups.
#include <benchmark/benchmark.h>

#include <linux/futex.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <new>

#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"
#include "Kiv/System/Commons/Ipc/AutoResetEvent2.hpp"

namespace
{

using Kiv::System::Commons::Benchmarks::RatioReporter;
using Kiv::System::Commons::Ipc::AutoResetEvent2;

// A bare auto-reset event on one futex word shared between processes (not a
// private futex).
struct FutexEvent
{
    std::atomic<std::uint32_t> word{0};

    void Set()
    {
        this->word.store(1, std::memory_order_release);
        ::syscall(SYS_futex, &this->word, FUTEX_WAKE, 1, nullptr, nullptr, 0);
    }

    void Wait()
    {
        while (this->word.exchange(0, std::memory_order_acquire) == 0)
        {
            ::syscall(SYS_futex, &this->word, FUTEX_WAIT, 0, nullptr, nullptr, 0);
        }
    }
};

static_assert(std::atomic<std::uint32_t>::is_always_lock_free, "a futex word is a plain 32-bit word");

template <class Event>
struct PingPong
{
    Event ping;
    Event pong;
    std::atomic<bool> stop{false};
};

template <class Event>
struct Waiting;

template <>
struct Waiting<AutoResetEvent2>
{
    static void Wait(AutoResetEvent2& event)
    {
        event.WaitOne(0);
    }
    static PingPong<AutoResetEvent2>* Construct(void* memory)
    {
        return new (memory) PingPong<AutoResetEvent2>{AutoResetEvent2(false), AutoResetEvent2(false), {false}};
    }
};

template <>
struct Waiting<FutexEvent>
{
    static void Wait(FutexEvent& event)
    {
        event.Wait();
    }
    static PingPong<FutexEvent>* Construct(void* memory)
    {
        return new (memory) PingPong<FutexEvent>();
    }
};

template <class Event>
void RoundTrips(benchmark::State& state)
{
    void* memory = ::mmap(nullptr, sizeof(PingPong<Event>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
    {
        state.SkipWithError("mmap failed");
        return;
    }
    PingPong<Event>* shared = Waiting<Event>::Construct(memory);

    const pid_t child = ::fork();
    if (child == 0)
    {
        // The other process answers every ping until told to stop.
        for (;;)
        {
            Waiting<Event>::Wait(shared->ping);
            if (shared->stop.load(std::memory_order_acquire))
            {
                ::_exit(0);
            }
            shared->pong.Set();
        }
    }
    if (child < 0)
    {
        state.SkipWithError("fork failed");
    }
    else
    {
        for (auto _ : state)
        {
            shared->ping.Set();
            Waiting<Event>::Wait(shared->pong);
        }
        shared->stop.store(true, std::memory_order_release);
        shared->ping.Set();
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    shared->~PingPong<Event>();
    ::munmap(memory, sizeof(PingPong<Event>));
}

void BM_AutoResetEvent2CrossProcessWake(benchmark::State& state)
{
    RoundTrips<AutoResetEvent2>(state);
}
BENCHMARK(BM_AutoResetEvent2CrossProcessWake)->UseRealTime();

void BM_RawFutexCrossProcessWake(benchmark::State& state)
{
    RoundTrips<FutexEvent>(state);
}
BENCHMARK(BM_RawFutexCrossProcessWake)->UseRealTime();

const bool registered = RatioReporter::Register("autoresetevent2_wake", "BM_AutoResetEvent2CrossProcessWake/real_time",
                                                "BM_RawFutexCrossProcessWake/real_time");

} // namespace
