#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Kiv/AppDomain.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Io/AlreadyExistsException.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Commons/Threading/ConditionVariable.hpp"
#include "Kiv/System/Commons/Threading/Mutex.hpp"
#include "Kiv/System/Commons/Threading/ReadWriteLock.hpp"
#include "Kiv/System/Commons/Threading/Semaphore.hpp"
#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Internal/Linux/LinuxServiceFactory.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

namespace
{

using namespace Kiv::System::Commons::Threading;
using Kiv::System::Commons::InvalidOperationException;
using Kiv::System::Ve::ServiceType;
using Kiv::System::Ve::Exceptions::VeException;
using Clock = std::chrono::steady_clock;

class SynchronisationPrimitivesTest : public Kiv::System::Ve::Tests::VeTest
{
protected:
    static std::uint32_t LiveServiceObjects()
    {
        return GetServiceFactory().GetStatistics().GetNumOfObjectsCreated();
    }
};

using ::Kiv::System::Commons::Tests::MessageOf;

bool InOtherThread(const std::function<bool()>& action)
{
    bool result = false;
    std::thread other([&] { result = action(); });
    other.join();
    return result;
}

// True when another thread can take the mutex now (it gives it back at once).
bool IsFree(Mutex& mutex)
{
    return InOtherThread([&] {
        if (!mutex.TryLock())
        {
            return false;
        }
        mutex.Unlock();
        return true;
    });
}

Kiv::String UniqueName(const std::string& stem)
{
    static std::atomic<int> counter{0};
    return Kiv::String("kiv-commons-test-" + stem + "-" + std::to_string(::getpid()) + "-" +
                       std::to_string(++counter));
}

TEST_F(SynchronisationPrimitivesTest, EachWrapperOwnsOneServiceObjectOfItsKind)
{
    const Kiv::String name = UniqueName("kind");
    struct Case
    {
        const char* what;
        std::function<std::shared_ptr<void>()> make;
        ServiceType type;
    };
    const std::vector<Case> cases = {
        {"Mutex", [] { return std::make_shared<Mutex>(false); }, ServiceType::Mutex},
        {"recursive Mutex", [] { return std::make_shared<Mutex>(true); }, ServiceType::Mutex},
        {"ReadWriteLock", [] { return std::make_shared<ReadWriteLock>(); }, ServiceType::RWLockService},
        {"unnamed Semaphore", [] { return std::make_shared<Semaphore>(0u); }, ServiceType::Semaphore},
        {"named Semaphore", [&] { return std::make_shared<Semaphore>(name, 1u); }, ServiceType::Semaphore},
        {"ConditionVariable", [] { return std::make_shared<ConditionVariable>(); }, ServiceType::ConditionVariable},
    };
    for (const Case& c : cases)
    {
        std::shared_ptr<void> wrapper = c.make();
        ASSERT_EQ(1u, LiveServiceObjects()) << c.what;
        EXPECT_EQ(c.type, GetServiceFactory().GetRegisteredServiceObjects().begin()->first->GetServiceType())
            << c.what;
        wrapper.reset();
        EXPECT_EQ(0u, LiveServiceObjects()) << c.what;
    }
}

TEST_F(SynchronisationPrimitivesTest, MutexExcludesOtherThreads)
{
    Mutex mutex(false);
    mutex.Lock();
    EXPECT_FALSE(IsFree(mutex));
    mutex.Unlock();
    EXPECT_TRUE(IsFree(mutex));
    {
        std::lock_guard<Mutex> guard(mutex);
        EXPECT_FALSE(IsFree(mutex));
    }
    EXPECT_TRUE(IsFree(mutex));
}

TEST_F(SynchronisationPrimitivesTest, RecursiveMutexNeedsOneUnlockPerLock)
{
    Mutex mutex(true);
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
    EXPECT_FALSE(IsFree(mutex));
    mutex.Unlock();
    EXPECT_TRUE(IsFree(mutex));
}

// Pins the fault that a moved-from mutex called through a null service object:
// it raises Kiv::Exception instead.
TEST_F(SynchronisationPrimitivesTest, MovedMutexHandsOverItsServiceObject)
{
    Mutex source(false);
    Mutex target(std::move(source));
    EXPECT_EQ(1u, LiveServiceObjects());
    target.Lock();
    EXPECT_FALSE(IsFree(target));
    target.Unlock();

    const std::vector<std::pair<const char*, std::function<void()>>> uses = {
        {"Lock", [&] { source.Lock(); }},
        {"Unlock", [&] { source.Unlock(); }},
        {"TryLock", [&] { source.TryLock(); }},
        {"wait on it", [&] {
             ConditionVariable condition;
             condition.WaitUntilInternal(source, Clock::now());
         }},
    };
    for (const auto& [what, use] : uses)
    {
        EXPECT_EQ("Mutex not initialized.", MessageOf<Kiv::Exception>(use)) << what;
    }

    // Move assignment frees the target's own service object.
    Mutex other(true);
    EXPECT_EQ(2u, LiveServiceObjects());
    other = std::move(target);
    EXPECT_EQ(1u, LiveServiceObjects());
    other.Lock();
    other.Unlock();
}

TEST_F(SynchronisationPrimitivesTest, ReadWriteLockSharesReadersAndExcludesWriters)
{
    enum class Hold
    {
        Read,
        Write
    };
    struct Case
    {
        Hold held;
        Hold tried;
        bool granted;
    };
    const std::vector<Case> cases = {
        {Hold::Read, Hold::Read, true},
        {Hold::Read, Hold::Write, false},
        {Hold::Write, Hold::Read, false},
        {Hold::Write, Hold::Write, false},
    };
    ReadWriteLock lock;
    for (const Case& c : cases)
    {
        const std::string what = std::string(c.held == Hold::Read ? "read" : "write") + " held, " +
                                 (c.tried == Hold::Read ? "read" : "write") + " tried";
        if (c.held == Hold::Read)
        {
            lock.AcquireReadLock();
        }
        else
        {
            lock.AcquireWriteLock();
        }
        const bool granted = InOtherThread([&] {
            const bool taken = c.tried == Hold::Read ? lock.TryAcquireReadLock() : lock.TryAcquireWriteLock();
            if (taken)
            {
                lock.ReleaseReadLock();
            }
            return taken;
        });
        EXPECT_EQ(c.granted, granted) << what;
        // Either release gives back whichever hold the thread has.
        if (c.held == Hold::Read)
        {
            lock.ReleaseWriteLock();
        }
        else
        {
            lock.ReleaseReadLock();
        }
        EXPECT_TRUE(InOtherThread([&] {
            const bool taken = lock.TryAcquireWriteLock();
            if (taken)
            {
                lock.ReleaseWriteLock();
            }
            return taken;
        })) << what;
    }
}

TEST_F(SynchronisationPrimitivesTest, UnnamedSemaphoreCountsUnits)
{
    Semaphore semaphore(0u);
    EXPECT_EQ("", semaphore.GetName());
    EXPECT_FALSE(semaphore.TryWait());
    EXPECT_FALSE(semaphore.Wait(10));
    semaphore.Post();
    semaphore.Post();
    EXPECT_EQ(2, semaphore.GetValue());
    EXPECT_TRUE(semaphore.Wait(0));
    EXPECT_TRUE(semaphore.TryWait());
    EXPECT_EQ(0, semaphore.GetValue());

    // A timeout of 0 waits without limit until another thread posts.
    std::thread poster([&] { semaphore.Post(); });
    EXPECT_TRUE(semaphore.Wait(0));
    poster.join();

    EXPECT_EQ(3, Semaphore(3u).GetValue());
}

TEST_F(SynchronisationPrimitivesTest, NamedSemaphoreIsSharedUntilItsCreatorGoes)
{
    const Kiv::String name = UniqueName("named");
    auto creator = std::make_unique<Semaphore>(name, 2u);
    EXPECT_EQ(name, creator->GetName());
    {
        Semaphore opener(name);
        EXPECT_EQ(name, opener.GetName());
        EXPECT_EQ(2, opener.GetValue());
        EXPECT_TRUE(opener.TryWait());
        EXPECT_EQ(1, creator->GetValue());
    }
    // The opener's end leaves the name; the creator's end removes it.
    EXPECT_EQ(1, Semaphore(name).GetValue());
    creator.reset();
    EXPECT_EQ("SemaphoreService: Named emaphore could not be opened Error: No such file or directory",
              MessageOf<VeException>([&] { Semaphore reopened(name); }));
}

TEST_F(SynchronisationPrimitivesTest, CreatingAnExistingNamedSemaphoreRaisesTheIoException)
{
    // Braces in the name must reach the message as they are, not as format
    // syntax.
    for (const std::string stem : {"twice", "brace{0}"})
    {
        const Kiv::String name = UniqueName(stem);
        Semaphore first(name, 0u);
        try
        {
            Semaphore second(name, 0u);
            ADD_FAILURE() << "no exception for " << stem;
        }
        catch (const Kiv::System::Commons::Io::IoException& e)
        {
            EXPECT_EQ(12290, e.GetTypeCodeInternal()) << stem;
            EXPECT_NE(nullptr, dynamic_cast<const Kiv::System::Commons::Io::AlreadyExistsException*>(&e)) << stem;
            EXPECT_EQ("SemaphoreService: Semaphore with name " + name.GetStdString() + " already exists.",
                      e.GetMessage().GetStdString())
                << stem;
        }
        EXPECT_EQ(1u, LiveServiceObjects()) << stem;
    }
}

TEST_F(SynchronisationPrimitivesTest, OtherFailuresOfCreatingANamedSemaphoreBecomeInvalidOperation)
{
    const std::string message = MessageOf<InvalidOperationException>([] { Semaphore bad("kiv/not/a/name", 0u); });
    EXPECT_EQ("SemaphoreService: Named semaphore could not be created. Error: Invalid argument", message);
    EXPECT_EQ(0u, LiveServiceObjects());
}

TEST_F(SynchronisationPrimitivesTest, ConditionVariableWakesWaitersAndTimesOut)
{
    Mutex mutex(false);
    ConditionVariable condition;

    mutex.Lock();
    EXPECT_FALSE(condition.WaitUntilInternal(mutex, Clock::now() - std::chrono::milliseconds(1)));
    EXPECT_FALSE(IsFree(mutex)) << "a wait returns with the mutex held";
    mutex.Unlock();

    // Three waiters; NotifyAll must wake every one of them.
    bool go = false;
    int waiting = 0;
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
    {
        waiters.emplace_back([&] {
            const auto deadline = Clock::now() + std::chrono::seconds(60);
            std::lock_guard<Mutex> guard(mutex);
            ++waiting;
            while (!go && condition.WaitUntilInternal(mutex, deadline))
            {
            }
            if (go)
            {
                ++woken;
            }
        });
    }
    for (;;)
    {
        {
            std::lock_guard<Mutex> guard(mutex);
            if (waiting == 3)
            {
                go = true;
                condition.NotifyAll();
                break;
            }
        }
        std::this_thread::yield();
    }
    for (std::thread& waiter : waiters)
    {
        waiter.join();
    }
    EXPECT_EQ(3, woken.load());

    // One waiter without a time limit, woken by NotifyOne.
    bool ready = false;
    std::thread notifier([&] {
        std::lock_guard<Mutex> guard(mutex);
        ready = true;
        condition.NotifyOne();
    });
    {
        std::lock_guard<Mutex> guard(mutex);
        while (!ready)
        {
            condition.WaitInternal(mutex);
        }
    }
    notifier.join();
    condition.NotifyOne();
}

TEST_F(SynchronisationPrimitivesTest, ConditionVariableRefusesARecursiveMutex)
{
    ConditionVariable condition;
    Mutex mutex(true);
    const std::vector<std::pair<const char*, std::function<void()>>> waits = {
        {"Wait", [&] { condition.WaitInternal(mutex); }},
        {"WaitUntil", [&] { condition.WaitUntilInternal(mutex, Clock::now() + std::chrono::seconds(60)); }},
    };
    for (const auto& [operation, wait] : waits)
    {
        mutex.Lock();
        mutex.Lock();
        EXPECT_EQ(std::string(operation) + ": Recursive locks are not supported by condition variables.",
                  MessageOf<VeException>(wait));
        // The layer gave up one of the two holds before raising.
        EXPECT_FALSE(IsFree(mutex)) << operation;
        mutex.Unlock();
        EXPECT_TRUE(IsFree(mutex)) << operation;
    }
}

// A factory that has no synchronisation objects to give.
class FactoryWithoutPrimitives : public Kiv::System::Ve::Internal::Linux::LinuxServiceFactory
{
public:
    Kiv::System::Ve::IMutexService* CreateMutex(bool) override
    {
        return nullptr;
    }
    Kiv::System::Ve::IRWLockService* CreateRWLock() override
    {
        return nullptr;
    }
    Kiv::System::Ve::ISemaphoreService* CreateSemaphore(std::uint32_t) override
    {
        return nullptr;
    }
    Kiv::System::Ve::ISemaphoreService* CreateSemaphore(const Kiv::String&, std::uint32_t) override
    {
        return nullptr;
    }
    Kiv::System::Ve::ISemaphoreService* CreateSemaphore(const Kiv::String&) override
    {
        return nullptr;
    }
    Kiv::System::Ve::ICondVariableService* CreateConditionVariable() override
    {
        return nullptr;
    }
};

class SynchronisationPrimitivesWithoutServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Kiv::Singleton<Kiv::AppDomain>::IsCreated())
        {
            Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
            this->ownsAppDomain = true;
        }
        Kiv::System::Ve::Internal::ServiceFactory::CreateInstance<FactoryWithoutPrimitives>();
    }

    void TearDown() override
    {
        Kiv::System::Ve::Internal::ServiceFactory::DisposeServiceFactory();
        if (this->ownsAppDomain)
        {
            Kiv::Singleton<Kiv::AppDomain>::DisposeInstance();
        }
    }

private:
    bool ownsAppDomain = false;
};

TEST_F(SynchronisationPrimitivesWithoutServicesTest, ConstructorsRaiseInvalidOperation)
{
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[] { Mutex m(false); }, "Mutex: Can not instanciate Mutex Service."},
        {[] { ReadWriteLock l; }, "ReadWriteLock: Can not instanciate RWLockService."},
        {[] { Semaphore s(1u); }, "Semaphore: Can not instantiate Semaphore Service."},
        {[] { Semaphore s("kiv-never-made", 1u); }, "Semaphore: Can not instantiate Semaphore Service."},
        {[] { Semaphore s("kiv-never-made"); }, "Semaphore: Can not instantiate semaphore service."},
        {[] { ConditionVariable c; }, "ConditionVariable: Can not instantiate ConditionVariable Service."},
    };
    for (const auto& [construct, message] : cases)
    {
        EXPECT_EQ(message, MessageOf<InvalidOperationException>(construct));
    }
}

} // namespace
