#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <string>

#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Internal/Linux/IpcMutexService.hpp"
#include "Kiv/System/Ve/Tests/IpcSharedBlock.hpp"
#include "Kiv/System/Ve/Tests/IpcTestSupport.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

namespace Kiv::System::Ve::Tests
{
namespace
{

using namespace std::chrono_literals;
using Internal::Linux::IpcMutexService;

constexpr auto Generous = std::chrono::milliseconds(30000);

class IpcMutexServiceTest : public VeTest
{
protected:
    void SetUp() override
    {
        VeTest::SetUp();
        ASSERT_NE(nullptr, this->shared.block);
    }

    void TearDown() override
    {
        if (this->initialised)
        {
            EXPECT_NO_THROW(Mutex().Destroy());
        }
        VeTest::TearDown();
    }

    IpcMutexService& Init(bool recursive)
    {
        Mutex().Init(recursive);
        this->initialised = true;
        return Mutex();
    }

    IpcMutexService& Mutex()
    {
        return this->shared.block->mutex;
    }

    // Whether a child process gets the mutex with TryLock (and gives it back).
    bool ChildGetsTheMutex()
    {
        ChildProcess child([this] {
            if (!Mutex().TryLock())
            {
                return 0;
            }
            Mutex().Unlock();
            return 1;
        });
        return child.Wait() == 1;
    }

    AnonymousSharedBlock shared;
    bool initialised = false;
};

TEST_F(IpcMutexServiceTest, IsRecursiveReportsHowTheMutexWasInitialised)
{
    for (bool recursive : {true, false})
    {
        SCOPED_TRACE(recursive ? "recursive" : "not recursive");
        IpcMutexService& mutex = Init(recursive);
        EXPECT_EQ(recursive, mutex.IsRecursive());
        mutex.Destroy();
        this->initialised = false;
    }
}

TEST_F(IpcMutexServiceTest, MutexHeldByAnotherProcessMakesTryAndTimedLockFail)
{
    IpcMutexService& mutex = Init(false);
    ProcessSignal held;
    ProcessSignal release;
    ChildProcess holder([&] {
        mutex.Lock();
        held.Post();
        const bool released = release.WaitFor(Generous);
        mutex.Unlock();
        return released ? 0 : 1;
    });
    ASSERT_TRUE(held.WaitFor(Generous));

    EXPECT_FALSE(mutex.TryLock());
    EXPECT_EQ(-1, mutex.TimedLock(0));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(-1, mutex.TimedLock(100));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);

    release.Post();
    EXPECT_EQ(0, holder.Wait());
    EXPECT_EQ(0, mutex.TimedLock(0));
    mutex.Unlock();
}

TEST_F(IpcMutexServiceTest, TimedLockTakesTheMutexWhenTheOtherProcessReleasesIt)
{
    IpcMutexService& mutex = Init(false);
    ProcessSignal held;
    ChildProcess holder([&] {
        mutex.Lock();
        held.Post();
        ::usleep(50000);
        mutex.Unlock();
        return 0;
    });
    ASSERT_TRUE(held.WaitFor(Generous));
    EXPECT_EQ(0, mutex.TimedLock(30000));
    mutex.Unlock();
    EXPECT_EQ(0, holder.Wait());
}

// Pins that a process killed while holding the mutex blocks nobody: the next
// lock takes the mutex over, reports it, and the mutex serves on.
TEST_F(IpcMutexServiceTest, AHolderThatIsKilledDoesNotBlockTheOthers)
{
    IpcMutexService& mutex = Init(false);
    {
        ProcessSignal held;
        ChildProcess holder([&] {
            mutex.Lock();
            held.Post();
            ::pause();
            return 0;
        });
        ASSERT_TRUE(held.WaitFor(Generous));
        // Leaving the scope kills the holder with SIGKILL and reaps it.
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, mutex.TimedLock(30000));
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, reported.find("ERROR: IpcMutexService: The process holding the mutex ended"))
        << reported;
    mutex.Unlock();
    EXPECT_TRUE(ChildGetsTheMutex()) << "the mutex was not made usable again";
}

TEST_F(IpcMutexServiceTest, RecursiveMutexNeedsOneUnlockPerHold)
{
    IpcMutexService& mutex = Init(true);
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock());
    EXPECT_FALSE(ChildGetsTheMutex());
    mutex.Unlock();
    EXPECT_FALSE(ChildGetsTheMutex());
    mutex.Unlock();
    EXPECT_TRUE(ChildGetsTheMutex());
}

// Processes that build the object over the shared memory once more (as every
// user but the initialising one may) must not wipe the live mutex.
TEST_F(IpcMutexServiceTest, BuildingTheObjectAgainLeavesAnInitialisedMutexAlone)
{
    IpcMutexService& mutex = Init(false);
    mutex.Lock();
    new (&mutex) IpcMutexService();
    EXPECT_FALSE(ChildGetsTheMutex());
    mutex.Unlock();
    EXPECT_TRUE(ChildGetsTheMutex());
}

TEST_F(IpcMutexServiceTest, LockSerialisesUpdatesFromSeveralProcesses)
{
    constexpr int rounds = 20000;
    IpcMutexService& mutex = Init(false);
    IpcSharedBlock& block = *this->shared.block;
    auto addRounds = [&] {
        for (int i = 0; i < rounds; ++i)
        {
            mutex.Lock();
            // Read and write apart, so that an unguarded update would lose counts.
            const std::int64_t value = block.counter;
            block.counter = value + 1;
            mutex.Unlock();
        }
        return 0;
    };
    ChildProcess first(addRounds);
    ChildProcess second(addRounds);
    addRounds();
    EXPECT_EQ(0, first.Wait());
    EXPECT_EQ(0, second.Wait());
    EXPECT_EQ(3 * rounds, block.counter);
}

TEST_F(IpcMutexServiceTest, UnlockWithoutHoldingIsReported)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer reports this caller error itself";
#endif
    IpcMutexService& mutex = Init(false);
    try
    {
        mutex.Unlock();
        FAIL() << "nothing was thrown";
    }
    catch (const Exceptions::VeException& e)
    {
        EXPECT_EQ("Unlock: Mutex could not be unlocked: " + std::string(strerror(EPERM)), e.GetMessage().c_str());
    }
}

} // namespace
} // namespace Kiv::System::Ve::Tests
