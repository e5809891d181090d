// Named real-time events of both versions and their registries in one
// process: the publisher-subscriber protocol, reference counts, the segment,
// proxies and resource handlers.
#include "Kiv/Plc/Commons/Esm/RtEventManager.hpp"
#include "Kiv/Plc/Commons/Esm/RtEventManager2.hpp"
#include "Kiv/Plc/Commons/Esm/RtEventManagerProxy.hpp"
#include "Kiv/Plc/Commons/Esm/RtEventManagerProxy2.hpp"
#include "Kiv/Plc/Commons/Esm/RtEventRessourceHandler.hpp"
#include "Kiv/Plc/Commons/Esm/RtEventRessourceHandler2.hpp"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/interprocess/exceptions.hpp>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "Kiv/Plc/Commons/Tests/RealtimeTestSupport.hpp"
#include "Kiv/System/Ve/Tests/IpcTestSupport.hpp"

namespace
{

using namespace std::chrono_literals;
using namespace Kiv::Plc::Commons::Esm;
using Kiv::Plc::Commons::Tests::MessageOf;
using Kiv::Plc::Commons::Tests::RealtimeTest;

// What differs between the two versions.
template <class E, class M, class P, class H>
struct Version
{
    using Event = E;
    using Manager = M;
    using Proxy = P;
    using Handler = H;
};

using Version1 = Version<RtEvent, RtEventManager, RtEventManagerProxy, RtEventRessourceHandler>;
using Version2 = Version<RtEvent2, RtEventManager2, RtEventManagerProxy2, RtEventRessourceHandler2>;

void MarkReady(RtEvent& event, bool ready)
{
    event.subscriberReady = ready;
}

void MarkReady(RtEvent2& event, bool ready)
{
    event.SetSubscriberReady(ready);
}

// The segment's owner and both registries, as the process that runs the
// tasks has them.
template <class V>
class RtEventTest : public RealtimeTest
{
protected:
    using Event = typename V::Event;
    using Manager = typename V::Manager;

    void SetUp() override
    {
        RealtimeTest::SetUp();
        RtEventManager2::CreateInstance(1u << 16);
        RtEventManager::CreateInstance();
    }

    void TearDown() override
    {
        RtEventManagerProxy::DisposeInstance();
        RtEventManagerProxy2::DisposeInstance();
        RtEventManager::DisposeInstance();
        RtEventManager2::DisposeInstance();
        RealtimeTest::TearDown();
    }

    static Manager& Registry()
    {
        return Manager::GetInstance();
    }

    Event& Create(const std::string& name)
    {
        auto event = Registry().CreateEvent(name);
        EXPECT_TRUE(event);
        return *event;
    }
};

using Versions = ::testing::Types<Version1, Version2>;
TYPED_TEST_SUITE(RtEventTest, Versions);

TYPED_TEST(RtEventTest, APublisherIsRefusedWhileNoSubscriberWaits)
{
    auto& event = this->Create("idle");
    EXPECT_FALSE(event.SetAndWaitOne(0));
    // Nothing was left pending for the subscriber.
    EXPECT_FALSE(event.WaitOne(5, true));
    MarkReady(event, false);
    // A wait without the flag does not announce the subscriber.
    EXPECT_FALSE(event.WaitOne(1, false));
    EXPECT_FALSE(event.SetAndWaitOne(0));
}

TYPED_TEST(RtEventTest, ATimedWaitEndsAfterItsTimeOut)
{
    auto& event = this->Create("timed");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(event.WaitOne(5, true));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 5ms);
}

TYPED_TEST(RtEventTest, ACompletionLeftOverFromATimedOutPublisherDoesNotSatisfyTheNext)
{
    auto& event = this->Create("leftover");
    event.Done();
    event.Done();
    MarkReady(event, true);
    EXPECT_FALSE(event.SetAndWaitOne(5));
}

TYPED_TEST(RtEventTest, PendingSignalsAreCountedByVersion1AndOneByVersion2)
{
    auto& event = this->Create("pending");
    event.Set();
    event.Set();
    const int expected = std::is_same_v<typename TypeParam::Event, RtEvent> ? 2 : 1;
    int released = 0;
    while (event.WaitOne(5, false))
    {
        ++released;
    }
    EXPECT_EQ(expected, released);
}

TYPED_TEST(RtEventTest, ASubscriberThreadServesEachActivationOfAPublisher)
{
    auto& event = this->Create("served");
    constexpr int activations = 200;
    std::atomic<int> served{0};
    std::thread subscriber([&] {
        for (int i = 0; i < activations; ++i)
        {
            ASSERT_TRUE(event.WaitOne(30000, true));
            ++served;
            event.Done();
            MarkReady(event, false);
        }
    });
    int published = 0;
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (published < activations && std::chrono::steady_clock::now() < end)
    {
        if (event.SetAndWaitOne(30000))
        {
            ++published;
            EXPECT_EQ(published, served.load());
        }
    }
    subscriber.join();
    EXPECT_EQ(activations, published);
}

// Pins the waits that raised when a signal interrupted them.
TYPED_TEST(RtEventTest, ASignalDoesNotEndAWait)
{
    const Kiv::Plc::Commons::Tests::SignalCounter signals;
    auto& event = this->Create("signalled");
    for (const std::uint32_t timeout : {0u, 60000u})
    {
        SCOPED_TRACE(timeout);
        std::atomic<bool> ended{false};
        std::string outcome;
        std::thread subscriber([&] {
            outcome = MessageOf([&] { EXPECT_TRUE(event.WaitOne(timeout, true)); });
            ended = true;
        });
        EXPECT_GT(signals.Hammer(subscriber.native_handle(), ended, 20), 0);
        EXPECT_FALSE(ended.load()) << "the wait ended before it was set";
        event.Set();
        subscriber.join();
        EXPECT_EQ("<no exception>", outcome);
    }
}

TYPED_TEST(RtEventTest, CreatingANameTwiceGivesNullAndKeepsTheCount)
{
    auto first = this->Registry().CreateEvent("twice");
    ASSERT_TRUE(first);
    EXPECT_FALSE(this->Registry().CreateEvent("twice"));
    EXPECT_EQ(1, this->Registry().GetUseCount("twice"));
}

TYPED_TEST(RtEventTest, ReferencesAreCountedAndTheLastReleaseForgetsTheName)
{
    auto& registry = this->Registry();
    EXPECT_FALSE(registry.GetEvent("counted"));
    auto first = registry.GetOrCreateEvent("counted");
    EXPECT_EQ(1, registry.GetUseCount("counted"));
    auto second = registry.GetOrCreateEvent("counted");
    EXPECT_EQ(first, second);
    EXPECT_EQ(2, registry.GetUseCount("counted"));
    registry.DestroyEvent("counted");
    EXPECT_TRUE(registry.HasEvent("counted"));
    EXPECT_EQ(1, registry.GetUseCount("counted"));
    registry.DestroyEvent("counted");
    EXPECT_FALSE(registry.HasEvent("counted"));
    registry.DestroyEvent("counted");
    registry.DestroyEvent("never");
    EXPECT_EQ(0, registry.GetUseCount("counted"));
}

// Pins the event that the owner destroyed with its last local reference
// while bus masters in other processes held or waited on it.
TYPED_TEST(RtEventTest, AReleasedEventStaysForTheProxiesAndIsTakenUpByName)
{
    auto& registry = this->Registry();
    auto created = registry.CreateEvent("kept");
    auto& proxy = TypeParam::Proxy::CreateInstance();
    EXPECT_EQ(created, proxy.GetEvent("kept"));
    registry.DestroyEvent("kept");
    EXPECT_FALSE(registry.HasEvent("kept"));
    EXPECT_TRUE(proxy.HasEvent("kept"));
    EXPECT_EQ(created, proxy.GetEvent("kept"));
    EXPECT_EQ(created, registry.CreateEvent("kept"));
    EXPECT_FALSE(proxy.GetEvent("other"));
    EXPECT_FALSE(proxy.HasEvent("other"));
}

TYPED_TEST(RtEventTest, DestroyingAResourceHandlerReleasesAWaitingPublisherWithTrue)
{
    auto handler = std::make_unique<typename TypeParam::Handler>("handled");
    auto event = handler->GetRtEvent();
    ASSERT_TRUE(event);
    EXPECT_EQ(1, this->Registry().GetUseCount("handled"));
    MarkReady(*event, true);
    auto publisher = std::async(std::launch::async, [&] { return event->SetAndWaitOne(0); });
    // The publisher has set the event: it waits for the completion now.
    ASSERT_TRUE(event->WaitOne(30000, false));
    handler.reset();
    ASSERT_EQ(std::future_status::ready, publisher.wait_for(30s));
    EXPECT_TRUE(publisher.get());
    EXPECT_FALSE(this->Registry().HasEvent("handled"));
}

class RtEventSegmentTest : public RealtimeTest
{
protected:
    void TearDown() override
    {
        RtEventManagerProxy2::DisposeInstance();
        RtEventManager2::DisposeInstance();
        RtEventManagerSharedData::Remove();
        RealtimeTest::TearDown();
    }
};

TEST_F(RtEventSegmentTest, TheOwnerCreatesTheSegmentOwnerAndGroupOnlyAndRemovesIt)
{
    const std::string path = "/dev/shm" + RtEventManagerSharedData::GetSegmentName();
    EXPECT_EQ("/Kiv_Plc_Commons_Esm_RtEventManagerSharedData" + this->suffix,
              RtEventManagerSharedData::GetSegmentName());
    const mode_t previous = ::umask(0);
    RtEventManager2::CreateInstance();
    ::umask(previous);
    struct stat status
    {
    };
    ASSERT_EQ(0, ::stat(path.c_str(), &status));
    EXPECT_EQ(0660u, status.st_mode & 07777);
    EXPECT_EQ(1 << 20, status.st_size);
    RtEventManager2::DisposeInstance();
    EXPECT_NE(0, ::stat(path.c_str(), &status));
    EXPECT_FALSE(RtEventManagerSharedData::IsCreated());
}

TEST_F(RtEventSegmentTest, ASegmentLeftByACrashedRunIsReplacedByAnEmptyOne)
{
    Kiv::System::Ve::Tests::ChildProcess crashed([] {
        RtEventManagerSharedData::CreateAndGetInstance(1u << 16).GetSegmentManager()->construct<RtEvent>("RtEvent$old")();
        return 0;
    });
    ASSERT_EQ(0, crashed.Wait());
    RtEventManager2::CreateInstance(1u << 16);
    EXPECT_FALSE(RtEventManagerProxy2::CreateInstance().HasEvent("old"));
    EXPECT_FALSE(FindRtEventInSegment<RtEvent>("old"));
}

TEST_F(RtEventSegmentTest, WithoutOwnerProxiesEventsAndHandlersFail)
{
    EXPECT_THROW(RtEventManagerProxy2::CreateInstance(), boost::interprocess::interprocess_exception);
    EXPECT_FALSE(RtEventManagerSharedData::IsCreated());
    EXPECT_EQ("AppDomain Singleton instance of type 'Kiv::Plc::Commons::Esm::RtEventManagerSharedData' was not "
              "created yet!",
              MessageOf([] { RtEvent2 event; }));
    EXPECT_EQ("AppDomain Singleton instance of type 'Kiv::Plc::Commons::Esm::RtEventManager2' was not created yet!",
              MessageOf([] { RtEventRessourceHandler2 handler("none"); }));
    RtEventManager2::CreateInstance(1u << 16);
    EXPECT_EQ("AppDomain Singleton instance of type 'Kiv::Plc::Commons::Esm::RtEventManagerSharedData' was created "
              "yet!",
              MessageOf([] { RtEventManager2 second(1u << 16); }));
    // The refused second owner left the first one's segment where others find it.
    EXPECT_EQ(0, ::access(("/dev/shm" + RtEventManagerSharedData::GetSegmentName()).c_str(), F_OK));
}

TEST_F(RtEventSegmentTest, AFullSegmentRaisesTheAllocatorsError)
{
    RtEventManager2& registry = RtEventManager2::CreateInstance(1u << 14);
    EXPECT_THROW(
        for (int i = 0; i < 10000; ++i) { registry.CreateEvent("event" + std::to_string(i)); },
        boost::interprocess::bad_alloc);
}

} // namespace
