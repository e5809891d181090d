// Lock and unlock of an uncontended mutex: the core library's Mutex (through
// the operating-system layer's service object, priority inheritance) against a
// bare POSIX mutex with priority inheritance and a plain one.
#include <benchmark/benchmark.h>

#include <pthread.h>

#include "Kiv/System/Commons/Benchmarks/CoreEnvironment.hpp"
#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"
#include "Kiv/System/Commons/Threading/Mutex.hpp"

namespace
{

using Kiv::System::Commons::Benchmarks::CoreEnvironment;
using Kiv::System::Commons::Benchmarks::RatioReporter;

void BM_MutexLockUnlock(benchmark::State& state)
{
    CoreEnvironment environment;
    Kiv::System::Commons::Threading::Mutex mutex(false);
    for (auto _ : state)
    {
        mutex.Lock();
        mutex.Unlock();
    }
}
BENCHMARK(BM_MutexLockUnlock);

void RawLockUnlock(benchmark::State& state, int protocol)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_setprotocol(&attributes, protocol);
    pthread_mutex_t mutex;
    if (pthread_mutex_init(&mutex, &attributes) != 0)
    {
        state.SkipWithError("pthread_mutex_init failed");
        return;
    }
    for (auto _ : state)
    {
        pthread_mutex_lock(&mutex);
        pthread_mutex_unlock(&mutex);
    }
    pthread_mutex_destroy(&mutex);
    pthread_mutexattr_destroy(&attributes);
}

void BM_RawPthreadMutexPi(benchmark::State& state)
{
    RawLockUnlock(state, PTHREAD_PRIO_INHERIT);
}
BENCHMARK(BM_RawPthreadMutexPi);

void BM_RawPthreadMutexPlain(benchmark::State& state)
{
    RawLockUnlock(state, PTHREAD_PRIO_NONE);
}
BENCHMARK(BM_RawPthreadMutexPlain);

const bool registeredPi = RatioReporter::Register("mutex_pi", "BM_MutexLockUnlock", "BM_RawPthreadMutexPi");
const bool registeredPlain =
    RatioReporter::Register("mutex_plain", "BM_MutexLockUnlock", "BM_RawPthreadMutexPlain");

} // namespace
