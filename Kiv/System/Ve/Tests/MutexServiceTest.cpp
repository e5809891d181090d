#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/IMutexService.hpp"
#include "Kiv/System/Ve/Internal/Linux/MutexService.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

namespace Kiv::System::Ve::Internal::Linux::Tests
{
namespace
{

using Ve::Tests::VeTest;

// Locks a mutex from a thread of its own and holds it until released: a mutex
// must be unlocked by the thread that holds it.
class LockHolder
{
public:
    explicit LockHolder(IMutexService& mutex)
        : thread(
              [this, &mutex]
              {
                  pthread_setname_np(pthread_self(), "VeLockHolder");
                  this->threadId = static_cast<pid_t>(syscall(SYS_gettid));
                  mutex.Lock();
                  this->locked.set_value();
                  this->release.get_future().wait();
                  mutex.Unlock();
              })
    {
        this->locked.get_future().wait();
    }
    ~LockHolder()
    {
        this->Release();
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    void Release()
    {
        if (this->thread.joinable())
        {
            this->release.set_value();
            this->thread.join();
        }
    }

    pid_t GetThreadId() const
    {
        return this->threadId;
    }

private:
    std::promise<void> locked;
    std::promise<void> release;
    pid_t threadId = 0;
    std::thread thread;
};

// Runs an action on another thread and returns its result.
template <class Action>
auto OnOtherThread(Action&& action)
{
    return std::async(std::launch::async,
                      [&action]
                      {
                          pthread_setname_np(pthread_self(), "VeMutexProbe");
                          return action();
                      })
        .get();
}

class MutexServiceTest : public VeTest
{
protected:
    std::unique_ptr<IMutexService> Create(bool recursive)
    {
        return std::unique_ptr<IMutexService>(GetServiceFactory().CreateMutex(recursive));
    }
};

TEST_F(MutexServiceTest, IsRecursiveReportsHowTheMutexWasMade)
{
    for (bool recursive : {false, true})
    {
        SCOPED_TRACE(recursive);
        EXPECT_EQ(recursive, Create(recursive)->IsRecursive());
        for (auto shared : {MutexService::Shared::ProcessShared, MutexService::Shared::ProcessPrivate})
        {
            MutexService mutex(recursive, shared);
            EXPECT_EQ(recursive, mutex.IsRecursive());
            mutex.Lock();
            mutex.Unlock();
        }
    }
}

TEST_F(MutexServiceTest, OnlyRegisteredMutexesEnterTheFactoryTable)
{
    {
        MutexService registered(false);
        EXPECT_EQ(1u, GetServiceFactory().GetStatistics().GetNumOfObjectsCreated());
        EXPECT_EQ("MutexService", registered.GetObjectName());
        EXPECT_EQ(ServiceType::Mutex, registered.GetServiceType());

        MutexService embedded(true, MutexService::Shared::ProcessPrivate, false);
        EXPECT_EQ(1u, GetServiceFactory().GetStatistics().GetNumOfObjectsCreated());
    }
    EXPECT_EQ(0u, GetServiceFactory().GetStatistics().GetNumOfObjectsCreated());
}

TEST_F(MutexServiceTest, TryLockFailsWhileAnotherThreadHoldsTheMutex)
{
    for (bool recursive : {false, true})
    {
        SCOPED_TRACE(recursive);
        auto mutex = Create(recursive);
        {
            LockHolder holder(*mutex);
            EXPECT_FALSE(mutex->TryLock());
        }
        EXPECT_TRUE(mutex->TryLock());
        mutex->Unlock();
    }
}

TEST_F(MutexServiceTest, RecursiveMutexNeedsOneUnlockPerHold)
{
    auto mutex = Create(true);
    mutex->Lock();
    EXPECT_TRUE(mutex->TryLock());
    EXPECT_EQ(0, mutex->TimedLock(0));

    mutex->Unlock();
    mutex->Unlock();
    EXPECT_FALSE(OnOtherThread([&] { return mutex->TryLock(); }));

    mutex->Unlock();
    EXPECT_TRUE(OnOtherThread(
        [&]
        {
            const bool taken = mutex->TryLock();
            if (taken)
            {
                mutex->Unlock();
            }
            return taken;
        }));
}

TEST_F(MutexServiceTest, TimedLockWithZeroTimeoutAnswersAtOnce)
{
    auto mutex = Create(false);
    {
        LockHolder holder(*mutex);
        EXPECT_EQ(-1, mutex->TimedLock(0));
    }
    EXPECT_EQ(0, mutex->TimedLock(0));
    mutex->Unlock();
}

TEST_F(MutexServiceTest, TimedLockTakesTheMutexOnceItIsReleased)
{
    auto mutex = Create(false);
    LockHolder holder(*mutex);
    auto releaser = std::async(std::launch::async,
                               [&holder]
                               {
                                   pthread_setname_np(pthread_self(), "VeMutexRelease");
                                   std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                   holder.Release();
                               });
    EXPECT_EQ(0, mutex->TimedLock(600000));
    mutex->Unlock();
    releaser.get();
}

TEST_F(MutexServiceTest, UnlockByAThreadThatDoesNotHoldItIsReported)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer reports this caller error itself";
#endif
    auto mutex = Create(false);
    LockHolder holder(*mutex);
    try
    {
        mutex->Unlock();
        FAIL() << "nothing was thrown";
    }
    catch (const Exceptions::VeException& e)
    {
        EXPECT_EQ("Unlock: Mutex could not be unlocked: " + std::string(strerror(EPERM)), e.GetMessage().GetStdString());
    }
}

// The effective priority of a thread as the scheduler sees it: field 18 of
// /proc/<pid>/task/<tid>/stat, which is -1 - p for a real-time priority p
// (boosts by priority inheritance included; sched_getparam shows only the
// thread's own priority).
int GetEffectivePriorityField(pid_t threadId)
{
    std::ifstream file("/proc/self/task/" + std::to_string(threadId) + "/stat");
    std::string line;
    std::getline(file, line);
    const auto end = line.rfind(')');
    if (end == std::string::npos)
    {
        return 0;
    }
    std::istringstream fields(line.substr(end + 2));
    std::string field;
    for (int number = 3; number <= 18; ++number)
    {
        fields >> field;
    }
    return std::stoi(field);
}

struct FifoWaiter
{
    pthread_t thread{};
    int createResult = 0;
};

void* LockAndUnlock(void* argument)
{
    pthread_setname_np(pthread_self(), "VeFifoWaiter");
    auto* mutex = static_cast<IMutexService*>(argument);
    mutex->Lock();
    mutex->Unlock();
    return nullptr;
}

FifoWaiter StartFifoWaiter(IMutexService& mutex, int priority)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setinheritsched(&attributes, PTHREAD_EXPLICIT_SCHED);
    pthread_attr_setschedpolicy(&attributes, SCHED_FIFO);
    sched_param parameter{};
    parameter.sched_priority = priority;
    pthread_attr_setschedparam(&attributes, &parameter);
    FifoWaiter waiter;
    waiter.createResult = pthread_create(&waiter.thread, &attributes, &LockAndUnlock, &mutex);
    pthread_attr_destroy(&attributes);
    return waiter;
}

TEST_F(MutexServiceTest, RealTimeWaiterBoostsTheHolder)
{
    constexpr int waiterPriority = 50;
    for (bool recursive : {false, true})
    {
        SCOPED_TRACE(recursive);
        auto mutex = Create(recursive);
        LockHolder holder(*mutex);
        const int ownPriority = GetEffectivePriorityField(holder.GetThreadId());
        ASSERT_GE(ownPriority, 0) << "the holder should run with time-sharing scheduling";

        FifoWaiter waiter = StartFifoWaiter(*mutex, waiterPriority);
        if (waiter.createResult == EPERM)
        {
            GTEST_SKIP() << "real-time FIFO scheduling is not permitted here";
        }
        ASSERT_EQ(0, waiter.createResult);

        // The boost appears once the waiter blocks on the mutex.
        int boosted = ownPriority;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (boosted != -1 - waiterPriority && std::chrono::steady_clock::now() < giveUp)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            boosted = GetEffectivePriorityField(holder.GetThreadId());
        }
        EXPECT_EQ(-1 - waiterPriority, boosted);

        holder.Release();
        pthread_join(waiter.thread, nullptr);
    }
}

} // namespace
} // namespace Kiv::System::Ve::Internal::Linux::Tests
