#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/KivIpcSocket.hpp"
#include "CommonRemoting/KivTcpSocket.hpp"
#include "CommonRemoting/KivTlsSocket.hpp"
#include "CommonRemoting/RemotingEnvironment.hpp"
#include "CommonRemoting/RemotingLogger.hpp"
#include "CommonRemoting/RemotingPlatformFactory.hpp"
#include "CommonRemoting/RemotingThreadPool.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "CommonRemoting/IpcSettings.hpp"
#include "CommonRemoting/TcpSettings.hpp"
#include "CommonRemoting/Tests/RemotingLogTestBase.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Ve/Internal/Linux/LinuxServiceFactory.hpp"

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace CommonRemoting;
using namespace CommonRemoting::Tests;
using namespace std::chrono_literals;

namespace
{
// Generous: the CI machine is loaded.
constexpr auto patience = 20s;

// A work item that records the name of the thread it ran on and, when asked,
// waits until the test lets it go.
struct Work
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> names;
    bool hold = false;
    int running = 0;

    static void Run(void* argument)
    {
        auto* self = static_cast<Work*>(argument);
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        std::unique_lock<std::mutex> lock(self->mutex);
        self->names.push_back(name);
        ++self->running;
        self->changed.notify_all();
        self->changed.wait(lock, [self] { return !self->hold; });
        --self->running;
        self->changed.notify_all();
    }

    bool WaitUntil(const std::function<bool()>& condition)
    {
        std::unique_lock<std::mutex> lock(this->mutex);
        return this->changed.wait_for(lock, patience, condition);
    }

    void Release()
    {
        std::lock_guard<std::mutex> lock(this->mutex);
        this->hold = false;
        this->changed.notify_all();
    }
};

bool WaitFor(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + patience;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
        {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

void Throw(void*)
{
    throw CommonRemotingException(5, "boom");
}

// A platform whose thread service cannot make threads.
class FactoryWithoutThreads : public Kiv::System::Ve::Internal::Linux::LinuxServiceFactory
{
public:
    using LinuxServiceFactory::CreateThread;

    Kiv::System::Ve::IThreadService* CreateThread(ThreadStartRoutine, void*, const Kiv::String&, std::uint32_t,
        std::uint32_t, std::uint32_t) override
    {
        return nullptr;
    }
};
} // namespace

class RemotingThreadPoolTest : public RemotingLogTestBase
{
};

TEST_F(RemotingThreadPoolTest, SequentialItemsReuseTheFirstWorker)
{
    RemotingThreadPool pool(0, 4);
    Work work;
    auto first = pool.StartThread(&Work::Run, &work);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(work.WaitUntil([&] { return work.names.size() == 1 && work.running == 0; }));
    ASSERT_TRUE(WaitFor([&] { return first->IsIdle(); }));
    auto second = pool.StartThread(&Work::Run, &work);
    EXPECT_EQ(second, first);
    ASSERT_TRUE(work.WaitUntil([&] { return work.names.size() == 2; }));
    EXPECT_EQ(pool.GetWorkerCount(), 1u);
    EXPECT_EQ(work.names, (std::vector<std::string>{"RscConnection#0", "RscConnection#0"}));
    pool.Stop(true);
    EXPECT_EQ(pool.GetWorkerCount(), 0u);
}

TEST_F(RemotingThreadPoolTest, ConcurrentItemsGetNumberedWorkersUpToTheMaximum)
{
    RemotingThreadPool pool(0, 2);
    Work work;
    work.hold = true;
    auto first = pool.StartThread(&Work::Run, &work);
    auto second = pool.StartThread(&Work::Run, &work);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    ASSERT_TRUE(work.WaitUntil([&] { return work.running == 2; }));
    std::vector<std::string> names = work.names;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"RscConnection#0", "RscConnection#1"}));
    EXPECT_EQ(first->GetThread()->GetName(), "RscConnection#0");
    EXPECT_EQ(second->GetThread()->GetName(), "RscConnection#1");

    // Both busy and the pool full: the third item is refused and nothing runs it.
    EXPECT_EQ(pool.StartThread(&Work::Run, &work), nullptr);
    EXPECT_EQ(pool.GetWorkerCount(), 2u);
    work.Release();
    ASSERT_TRUE(work.WaitUntil([&] { return work.running == 0; }));
    EXPECT_EQ(work.names.size(), 2u);
    pool.Stop(true);
}

TEST_F(RemotingThreadPoolTest, FailingItemIsLoggedAndTheWorkerStaysUsable)
{
    RemotingThreadPool pool(0, 1);
    auto worker = pool.StartThread(&Throw, nullptr);
    ASSERT_NE(worker, nullptr);
    const std::string line =
        "Exception was thrwon in remoting worker thread: " + CommonRemotingException(5, "boom").ToString();
    ASSERT_TRUE(WaitFor([&] {
        const auto messages = RemotingMessages();
        return std::find(messages.begin(), messages.end(), line) != messages.end() && worker->IsIdle();
    }));
    Work work;
    EXPECT_EQ(pool.StartThread(&Work::Run, &work), worker);
    ASSERT_TRUE(work.WaitUntil([&] { return work.names.size() == 1; }));
    pool.Stop(true);
}

TEST_F(RemotingThreadPoolTest, StopWithoutJoinKeepsTheWorkers)
{
    RemotingThreadPool pool(0, 0);
    Work work;
    auto worker = pool.StartThread(&Work::Run, &work);
    ASSERT_NE(worker, nullptr);
    ASSERT_TRUE(work.WaitUntil([&] { return work.names.size() == 1 && work.running == 0; }));
    pool.Stop(false);
    ASSERT_TRUE(WaitFor([&] { return !worker->GetThread()->IsStarted(); }));
    EXPECT_EQ(pool.GetWorkerCount(), 1u);
    // A stopped worker is not handed out again.
    EXPECT_EQ(pool.GetPendingWorkerThread(), nullptr);
    pool.Stop(true);
    EXPECT_EQ(pool.GetWorkerCount(), 0u);
}

// Regression: Stop with join waited without bound for a worker stuck in its
// item. It now waits its bound, says which worker still runs, and keeps that
// worker (its item may still use it) until it can be released.
class RemotingThreadPoolSlowTest : public RemotingThreadPoolTest
{
};

TEST_F(RemotingThreadPoolSlowTest, StopWithJoinIsBoundedAndKeepsAWorkerThatStillRuns)
{
    RemotingThreadPool pool(0, 0);
    Work work;
    {
        std::lock_guard<std::mutex> guard(work.mutex);
        work.hold = true;
    }
    auto worker = pool.StartThread(&Work::Run, &work);
    ASSERT_NE(worker, nullptr);
    ASSERT_TRUE(work.WaitUntil([&] { return work.running == 1; }));
    const auto start = std::chrono::steady_clock::now();
    pool.Stop(true);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The pool counts its bound on the millisecond tick, so it may end up to
    // one millisecond before a finer clock says.
    EXPECT_GE(elapsed, std::chrono::milliseconds(RemotingThreadPool::StopJoinTime - 1));
    EXPECT_LT(elapsed, patience);
    EXPECT_EQ(pool.GetWorkerCount(), 1u);
    EXPECT_TRUE(worker->GetThread()->IsStarted());
    const auto messages = RemotingMessages();
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                  "Worker thread 'RscConnection#0' still runs 5000 ms after it was asked to stop: not waiting for it"),
        messages.end());

    {
        std::lock_guard<std::mutex> guard(work.mutex);
        work.hold = false;
        work.changed.notify_all();
    }
    pool.Stop(true);
    EXPECT_EQ(pool.GetWorkerCount(), 0u);
}

// The platform is replaced, so no log manager may hold its objects meanwhile.
class RemotingThreadPoolPlatformTest : public Kiv::System::Ve::Tests::VeTest
{
};

// Regression: a pool whose worker could not be started handed it out as if it
// served the item, and kept it in its array; now the caller gets nothing.
TEST_F(RemotingThreadPoolPlatformTest, WorkerThatCannotStartIsNotHandedOut)
{
    Kiv::System::Ve::Internal::ServiceFactory::DisposeServiceFactory();
    Kiv::System::Ve::Internal::ServiceFactory::CreateInstance<FactoryWithoutThreads>();
    {
        RemotingThreadPool pool(0, 4);
        Work work;
        EXPECT_EQ(pool.StartThread(&Work::Run, &work), nullptr);
        EXPECT_EQ(pool.GetWorkerCount(), 0u);
        EXPECT_TRUE(work.names.empty());
        // The next try makes a new worker under the same name and fails the same way.
        EXPECT_EQ(pool.StartThread(&Work::Run, &work), nullptr);
        EXPECT_EQ(pool.GetWorkerCount(), 0u);
    }
    Kiv::System::Ve::Internal::ServiceFactory::DisposeServiceFactory();
    Kiv::System::Ve::Internal::ServiceFactory::CreateServiceFactory();
}

TEST_F(RemotingThreadPoolTest, ThreadWithoutFunctionOnlyWaits)
{
    auto thread = RemotingPlatformFactory::CreateThread("RscIdle", nullptr, nullptr, 0);
    EXPECT_FALSE(thread->IsStarted());
    thread->Abort(); // never started: nothing happens
    EXPECT_FALSE(thread->IsStarted());
    ASSERT_TRUE(thread->Start());
    ASSERT_TRUE(WaitFor([&] { return thread->IsStarted(); }));
    EXPECT_FALSE(thread->IsBusy());
    thread->Stop(true);
    EXPECT_FALSE(thread->IsStarted());
}

TEST_F(RemotingThreadPoolTest, AbortCancelsIdleWorkers)
{
    RemotingThreadPool pool(0, 2);
    Work work;
    auto worker = pool.StartThread(&Work::Run, &work);
    ASSERT_NE(worker, nullptr);
    ASSERT_TRUE(work.WaitUntil([&] { return work.names.size() == 1 && work.running == 0; }));
    ASSERT_TRUE(WaitFor([&] { return worker->IsIdle(); }));
    pool.Abort();
    EXPECT_EQ(pool.GetWorkerCount(), 0u);
    worker.reset();
    const auto messages = RemotingMessages();
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                  "Exception 'abi::__forced_unwind' in thread 'RscConnection#0' occured."),
        messages.end());
}

TEST_F(RemotingThreadPoolTest, DefaultsAreBounded)
{
    RemotingThreadPool pool;
    EXPECT_EQ(pool.GetMaxThreads(), RemotingThreadPool::DefaultMaxThreads);
    EXPECT_EQ(pool.GetStackSize(), 0u);

    // Regression: the default settings allowed any number of connections, each holding a thread.
    const ServerSettings settings;
    EXPECT_EQ(settings.maxConnections, 64u);
    EXPECT_EQ(settings.threadStackSize, 0u);
    EXPECT_EQ(settings.streamSettings.sendTimeout, 5000);
    EXPECT_EQ(settings.streamSettings.receiveTimeout, 5000);
    EXPECT_EQ(settings.streamSettings.readBufferSize, 256u);
    EXPECT_EQ(settings.streamSettings.writeBufferSize, 256u);
    EXPECT_FALSE(settings.authorize);
    EXPECT_EQ(settings.authorizator, nullptr);
}

TEST_F(RemotingThreadPoolTest, PlatformFactory)
{
    // Set up by the fixture; a second Setup keeps the one logger.
    RemotingLogger* logger = Kiv::Singleton<RemotingLogger>::pInstance;
    ASSERT_NE(logger, nullptr);
    EXPECT_TRUE(logger->IsReady());
    EXPECT_EQ(logger->GetLoggerName(), "CommonRemoting");
    RemotingPlatformFactory::Setup();
    EXPECT_EQ(Kiv::Singleton<RemotingLogger>::pInstance, logger);
    RemotingPlatformFactory::Dispose();
    EXPECT_FALSE(RemotingPlatformFactory::IsSetUp());
    RemotingPlatformFactory::Dispose();
    RemotingPlatformFactory::Setup();
    EXPECT_TRUE(RemotingPlatformFactory::IsSetUp());

    TcpSettings tcp(0, IpAddress::Parse("127.0.0.1"), 5, true, false, 0);
    auto plain = RemotingPlatformFactory::CreateSocket(true, tcp);
    EXPECT_NE(dynamic_cast<KivTcpSocket*>(plain.get()), nullptr);
    tcp.encrypted = true;
    auto encrypted = RemotingPlatformFactory::CreateSocket(true, tcp);
    EXPECT_NE(dynamic_cast<KivTlsSocket*>(encrypted.get()), nullptr);
    auto local = RemotingPlatformFactory::CreateSocket(true, IpcSettings("unused", 5, 0));
    EXPECT_NE(dynamic_cast<KivIpcSocket*>(local.get()), nullptr);

    std::uint64_t last = RemotingEnvironment::GetTickCount();
    for (int i = 0; i < 1000; ++i)
    {
        const std::uint64_t now = RemotingEnvironment::GetTickCount();
        EXPECT_GE(now, last);
        last = now;
    }
    const auto before = std::chrono::steady_clock::now();
    RemotingEnvironment::Sleep(20);
    EXPECT_GE(std::chrono::steady_clock::now() - before, 20ms);
    RemotingEnvironment::Sleep(-5);
}

TEST_F(RemotingThreadPoolTest, MutexIsRecursive)
{
    auto mutex = RemotingPlatformFactory::CreateMutex();
    mutex->Lock();
    mutex->Lock();
    std::atomic<bool> taken{false};
    std::thread other([&] {
        pthread_setname_np(pthread_self(), "MutexProbe");
        mutex->Lock();
        taken = true;
        mutex->Unlock();
    });
    mutex->Unlock();
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(taken.load()); // still held once
    mutex->Unlock();
    other.join();
    EXPECT_TRUE(taken.load());
}
