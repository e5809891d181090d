#include <gtest/gtest.h>

#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Kiv/System/Ve/Exceptions/AlreadyExistsException.hpp"
#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/ISemaphoreService.hpp"
#include "Kiv/System/Ve/Internal/Linux/SemaphoreService.hpp"
#include "Kiv/System/Ve/Tests/SynchronisationTestSupport.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

namespace Kiv::System::Ve::Tests
{
namespace
{

using Internal::Linux::SemaphoreService;
using Semaphore = std::unique_ptr<ISemaphoreService>;

// Removes a named semaphore that a failing test may have left behind.
class NameGuard
{
public:
    NameGuard() : name(UniqueSemaphoreName()) {}
    ~NameGuard()
    {
        ::sem_unlink(this->name.c_str());
    }
    NameGuard(const NameGuard&) = delete;
    NameGuard& operator=(const NameGuard&) = delete;

    Kiv::String name;
};

std::string SemaphoreFile(const Kiv::String& name)
{
    return std::string(SemaphoreService::NamedSemaphoreFolder) + "sem." + name.c_str();
}

bool NameExists(const Kiv::String& name)
{
    struct stat status{};
    return ::stat(SemaphoreFile(name).c_str(), &status) == 0;
}

std::string Octal(unsigned value)
{
    std::ostringstream text;
    text << std::oct << value;
    return text.str();
}

class SemaphoreServiceTest : public VeTest
{
public:
    Semaphore Unnamed(std::uint32_t value)
    {
        return Semaphore(GetServiceFactory().CreateSemaphore(value));
    }
    Semaphore Create(const Kiv::String& name, std::uint32_t value)
    {
        return Semaphore(GetServiceFactory().CreateSemaphore(name, value));
    }
    Semaphore Open(const Kiv::String& name)
    {
        return Semaphore(GetServiceFactory().CreateSemaphore(name));
    }
};

TEST_F(SemaphoreServiceTest, PostsFromAnotherThreadReleaseWaits)
{
    constexpr int rounds = 200;
    auto ping = Unnamed(0);
    auto pong = Unnamed(0);
    // Handed over by the semaphores alone, so the sanitizers check that each
    // wait orders the post before it.
    int handedOver = -1;
    std::thread partner([&] {
        for (int i = 0; i < rounds; ++i)
        {
            ping->Wait(0);
            handedOver = i;
            pong->Post();
        }
    });
    int answered = 0;
    for (int i = 0; i < rounds; ++i)
    {
        ping->Post();
        if (i % 2 == 0 ? pong->Wait(0) : pong->Wait(30000))
        {
            answered += handedOver == i ? 1 : 0;
        }
    }
    partner.join();
    EXPECT_EQ(rounds, answered);
    EXPECT_EQ(0, ping->GetValue());
    EXPECT_EQ(0, pong->GetValue());
}

TEST_F(SemaphoreServiceTest, ValueCountsPostsAndTakes)
{
    auto semaphore = Unnamed(2);
    EXPECT_EQ(2, semaphore->GetValue());
    semaphore->Post();
    EXPECT_EQ(3, semaphore->GetValue());
    EXPECT_TRUE(semaphore->TryWait());
    EXPECT_TRUE(semaphore->Wait(10));
    EXPECT_TRUE(semaphore->Wait(0));
    EXPECT_EQ(0, semaphore->GetValue());
    EXPECT_TRUE(semaphore->GetSemaphoreName().empty());
    EXPECT_STREQ("SemaphoreService", semaphore->GetObjectName().c_str());
}

TEST_F(SemaphoreServiceTest, NamedSemaphoreIsSharedBetweenCreatorAndOpener)
{
    NameGuard guard;
    auto creator = Create(guard.name, 1);
    auto opener = Open(guard.name);
    EXPECT_STREQ(guard.name.c_str(), creator->GetSemaphoreName().c_str());
    EXPECT_STREQ(guard.name.c_str(), opener->GetSemaphoreName().c_str());
    EXPECT_STREQ("SemaphoreService", opener->GetObjectName().c_str());
    EXPECT_EQ(ServiceType::Semaphore, opener->GetServiceType());
    EXPECT_EQ(1, opener->GetValue());
    opener->Post();
    EXPECT_EQ(2, creator->GetValue());
    EXPECT_TRUE(creator->TryWait());
    EXPECT_TRUE(opener->TryWait());
    EXPECT_FALSE(creator->TryWait());
}

TEST_F(SemaphoreServiceTest, OnlyTheCreatorRemovesTheName)
{
    NameGuard guard;
    auto creator = Create(guard.name, 0);
    Open(guard.name).reset();
    EXPECT_TRUE(NameExists(guard.name)) << "an opener must leave the name";
    EXPECT_NO_THROW(Open(guard.name));
    creator.reset();
    EXPECT_FALSE(NameExists(guard.name)) << "the creator must remove the name";
    EXPECT_EQ("SemaphoreService: Named emaphore could not be opened Error: No such file or directory",
              MessageOf<Exceptions::VeException>([&] { Open(guard.name); }));
}

TEST_F(SemaphoreServiceTest, CreatingAnExistingNameRaisesAlreadyExists)
{
    NameGuard guard;
    auto creator = Create(guard.name, 0);
    try
    {
        Create(guard.name, 0);
        FAIL() << "no exception";
    }
    catch (const Exceptions::AlreadyExistsException& e)
    {
        EXPECT_EQ("SemaphoreService: Semaphore with name " + std::string(guard.name.c_str()) + " already exists.",
                  e.GetMessage().c_str());
        EXPECT_EQ(258, e.GetTypeCodeInternal());
    }
    EXPECT_TRUE(NameExists(guard.name)) << "the failed creation must leave the first semaphore alone";
    EXPECT_EQ(1u, GetServiceFactory().GetStatistics().GetNumOfObjectsCreated());
}

TEST_F(SemaphoreServiceTest, FailuresNameTheOperationAndTheError)
{
    struct Case
    {
        const char* name;
        std::function<void(SemaphoreServiceTest&)> action;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"unnamed, value above the maximum",
         [](SemaphoreServiceTest& t) { t.Unnamed(static_cast<std::uint32_t>(SEM_VALUE_MAX) + 1); },
         "SemaphoreService: Unnamed semaphore could not be initiated: Invalid argument"},
        {"named, value above the maximum",
         [](SemaphoreServiceTest& t) {
             t.Create(UniqueSemaphoreName(), static_cast<std::uint32_t>(SEM_VALUE_MAX) + 1);
         },
         "SemaphoreService: Named semaphore could not be created. Error: Invalid argument"},
        {"named, name with a slash inside", [](SemaphoreServiceTest& t) { t.Create("kiv/ve-test", 0); },
         "SemaphoreService: Named semaphore could not be created. Error: Invalid argument"},
        {"open, empty name", [](SemaphoreServiceTest& t) { t.Open(""); },
         "SemaphoreService: Named emaphore could not be opened Error: Invalid argument"},
        {"post beyond the maximum value",
         [](SemaphoreServiceTest& t) { t.Unnamed(static_cast<std::uint32_t>(SEM_VALUE_MAX))->Post(); },
         "Post: Semaphore could not be posted: Value too large for defined data type"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.message, MessageOf<Exceptions::VeException>([&] { c.action(*this); }));
        EXPECT_EQ(0u, GetServiceFactory().GetStatistics().GetNumOfObjectsCreated())
            << "a failed construction must leave no object registered";
    }
}

// Regression: named semaphores were created with mode 0666 less the umask, so
// any user could post and wait on them; they get exactly 0660 now.
TEST_F(SemaphoreServiceTest, NamedSemaphoreModeIs0660WhateverTheUmask)
{
    for (const char* prefix : {"", "/"})
    {
        for (const mode_t mask : {mode_t{0000}, mode_t{0002}, mode_t{0022}, mode_t{0077}, mode_t{0227}})
        {
            SCOPED_TRACE(std::string("name prefix '") + prefix + "', umask " + Octal(mask));
            NameGuard guard;
            const mode_t previous = ::umask(mask);
            Semaphore semaphore;
            EXPECT_NO_THROW(semaphore = Create(prefix + std::string(guard.name.c_str()), 0));
            ::umask(previous);
            struct stat status{};
            ASSERT_EQ(0, ::stat(SemaphoreFile(guard.name).c_str(), &status));
            EXPECT_EQ("660", Octal(status.st_mode & 07777u));
        }
    }
}

std::atomic<int> interruptions{0};

extern "C" void CountInterruption(int)
{
    interruptions.fetch_add(1, std::memory_order_relaxed);
}

// Regression: a signal handled by the waiting thread ended a wait with an
// exception ("Semaphore could not be waited for: Interrupted system call")
// although nothing was wrong.
TEST_F(SemaphoreServiceTest, SignalsDoNotEndAWait)
{
    struct sigaction action{};
    action.sa_handler = CountInterruption;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: the wait sees EINTR
    struct sigaction previous{};
    ASSERT_EQ(0, ::sigaction(SIGUSR1, &action, &previous));

    for (const std::uint32_t timeout : {0u, 60000u})
    {
        SCOPED_TRACE(timeout);
        auto semaphore = Unnamed(0);
        interruptions = 0;
        std::atomic<bool> finished{false};
        std::string failure;
        bool taken = false;
        std::thread waiter([&] {
            failure = MessageOf<Exceptions::VeException>([&] { taken = semaphore->Wait(timeout); });
            finished = true;
        });
        // Keep interrupting until the waiter has certainly been hit while waiting.
        for (int i = 0; i < 50 && !finished; ++i)
        {
            ::pthread_kill(waiter.native_handle(), SIGUSR1);
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        semaphore->Post();
        waiter.join();
        EXPECT_EQ("<no exception>", failure);
        EXPECT_TRUE(taken);
        EXPECT_GT(interruptions.load(), 0);
    }
    ASSERT_EQ(0, ::sigaction(SIGUSR1, &previous, nullptr));
}

} // namespace
} // namespace Kiv::System::Ve::Tests
