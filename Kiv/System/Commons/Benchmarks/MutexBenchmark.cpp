// Lock and unlock of an uncontended mutex: the core library's Mutex (through
// the operating-system layer's service object, priority inheritance) against a
// bare POSIX mutex with priority inheritance and a plain one.
#include <benchmark/benchmark.h>

#include <pthread.h>

#include "Kiv/AppDomain.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"
#include "Kiv/System/Commons/Threading/Mutex.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

namespace
{

using Kiv::System::Commons::Benchmarks::RatioReporter;

// The application domain and the service factory for one benchmark run.
class OsLayer
{
public:
    OsLayer()
    {
        if (!Kiv::Singleton<Kiv::AppDomain>::IsCreated())
        {
            Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
            this->ownsAppDomain = true;
        }
        Kiv::System::Ve::Internal::ServiceFactory::CreateServiceFactory();
    }

    ~OsLayer()
    {
        Kiv::System::Ve::Internal::ServiceFactory::DisposeServiceFactory();
        if (this->ownsAppDomain)
        {
            Kiv::Singleton<Kiv::AppDomain>::DisposeInstance();
        }
    }

    OsLayer(const OsLayer&) = delete;
    OsLayer& operator=(const OsLayer&) = delete;

private:
    bool ownsAppDomain = false;
};

void BM_MutexLockUnlock(benchmark::State& state)
{
    OsLayer layer;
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
