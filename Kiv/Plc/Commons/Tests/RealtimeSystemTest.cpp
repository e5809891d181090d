// The time domain and the real-time events across two processes: this test
// process owns the segments, RealtimeTestProcess joins them and plays the
// other part.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Kiv/Plc/Commons/Esm/RtEventManager.hpp"
#include "Kiv/Plc/Commons/Esm/RtEventManager2.hpp"
#include "Kiv/Plc/Commons/Esm/RtEventRessourceHandler.hpp"
#include "Kiv/Plc/Commons/Esm/RtEventRessourceHandler2.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/TimeDomain.hpp"
#include "Kiv/Plc/Commons/Tests/RealtimeTestSupport.hpp"
#include "Kiv/System/Commons/Tests/TestProgramProcess.hpp"

namespace
{

using namespace std::chrono_literals;
using namespace Kiv::Plc::Commons::Internal::Esm::Realtime;
using namespace Kiv::Plc::Commons::Esm;
using Kiv::Plc::Commons::Tests::RealtimeTest;
using Kiv::System::Commons::Tests::TestProgramProcess;

class RealtimeSystemTest : public RealtimeTest
{
protected:
    void TearDown() override
    {
        RtEventManager::DisposeInstance();
        RtEventManager2::DisposeInstance();
        TimeDomain::DisposeInstance();
        RealtimeTest::TearDown();
    }

    std::unique_ptr<TestProgramProcess> Start(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> all{this->suffix};
        all.insert(all.end(), arguments.begin(), arguments.end());
        auto process = std::make_unique<TestProgramProcess>(KIV_REALTIME_TEST_PROCESS, all);
        EXPECT_TRUE(process->WaitForReady()) << process->GetOutput();
        return process;
    }

    // The number after "<word> " in the output, -1 without one.
    static std::int64_t ValueAfter(const std::string& output, const std::string& word)
    {
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);)
        {
            if (line.rfind(word + " ", 0) == 0)
            {
                return std::stoll(line.substr(word.size() + 1));
            }
        }
        return -1;
    }
};

TEST_F(RealtimeSystemTest, TheOtherProcesssScheduleReanchorsAtItsNextSleepAfterAPublication)
{
    TimeDomain& domain = TimeDomain::CreateInstance();
    const EsmTimeModelConfig config{10ms, 1ms, 1ms};
    ASSERT_TRUE(domain.InitEsmTimeModel(config));
    const TimePoint first = domain.GetEsmTimeModelCalculation().TpFirst;
    auto process = this->Start({"schedule"});
    EsmTimeModelSettings settings;
    settings.OffsetStartup = 3s;
    domain.SetEsmTimeModelSettings(settings);
    ASSERT_TRUE(domain.InitEsmTimeModel(config));
    const TimePoint second = domain.GetEsmTimeModelCalculation().TpFirst;
    EXPECT_EQ("exit 0", process->WaitForExit());
    const std::string output = process->GetOutput();
    EXPECT_EQ(first.time_since_epoch().count(), ValueAfter(output, "first")) << output;
    EXPECT_EQ(second.time_since_epoch().count(), ValueAfter(output, "second")) << output;
}

TEST_F(RealtimeSystemTest, CopiesStayConsistentUnderAWriterStorm)
{
    TimeDomain& domain = TimeDomain::CreateInstance();
    constexpr int changesToSee = 200;
    auto process = this->Start({"read-storm", std::to_string(changesToSee)});
    // Publishes (each calculation with three equal intervals) until the
    // reader has seen enough of them change under it.
    std::string state = "running";
    const auto end = std::chrono::steady_clock::now() + 120s;
    for (int i = 0; state == "running" && std::chrono::steady_clock::now() < end; ++i)
    {
        const Duration interval = std::chrono::milliseconds(1 + i % 10);
        ASSERT_TRUE(domain.InitEsmTimeModel(EsmTimeModelConfig{interval, interval, interval})) << i;
        if (i % 20 == 0)
        {
            state = process->WaitForExit(0ms);
        }
    }
    const std::string output = process->GetOutput();
    EXPECT_EQ("exit 0", state) << output;
    EXPECT_GE(ValueAfter(output, "reads"), changesToSee) << output;
}

// Pins the writer that waited without end for the reader count of a process
// killed while it held a slot.
TEST_F(RealtimeSystemTest, AReaderKilledHoldingItsSlotsDoesNotStopTheNextPublications)
{
    TimeDomain& domain = TimeDomain::CreateInstance();
    auto process = this->Start({"pin"});
    process.reset();
    const EsmTimeModelConfig config{10ms, 1ms, 1ms};
    ASSERT_TRUE(domain.InitEsmTimeModel(config));
    std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(domain.InitEsmTimeModel(config));
    EXPECT_EQ(2u, domain.GetEsmTimeModelCalculation().SeqNoVarsWrite);
    EXPECT_EQ(2u, this->MessagesContaining("the count is reset").size());
}

template <class Manager, class Handler, class Event>
void ServeHere(const std::string& name, int activations, std::atomic<int>& served)
{
    Handler handler(name);
    auto event = handler.GetRtEvent();
    for (int i = 0; i < activations; ++i)
    {
        ASSERT_TRUE(event->WaitOne(60000, true));
        ++served;
        event->Done();
        if constexpr (std::is_same_v<Event, RtEvent>)
        {
            event->subscriberReady = false;
        }
        else
        {
            event->SetSubscriberReady(false);
        }
    }
}

TEST_F(RealtimeSystemTest, APublisherInTheOtherProcessDrivesASubscriberHere)
{
    RtEventManager2::CreateInstance();
    RtEventManager::CreateInstance();
    constexpr int activations = 100;
    for (const std::string version : {"v1", "v2"})
    {
        SCOPED_TRACE(version);
        const std::string name = "Published" + version;
        // The event exists before the publisher looks it up.
        if (version == "v1")
        {
            RtEventManager::GetInstance().CreateEvent(name);
        }
        else
        {
            RtEventManager2::GetInstance().CreateEvent(name);
        }
        std::atomic<int> served{0};
        std::thread subscriber([&] {
            if (version == "v1")
            {
                ServeHere<RtEventManager, RtEventRessourceHandler, RtEvent>(name, activations, served);
            }
            else
            {
                ServeHere<RtEventManager2, RtEventRessourceHandler2, RtEvent2>(name, activations, served);
            }
        });
        auto process = this->Start({"publish", version, name, std::to_string(activations)});
        EXPECT_EQ("exit 0", process->WaitForExit(120s)) << process->GetOutput();
        subscriber.join();
        EXPECT_EQ(activations, served.load());
    }
}

// Pins the event destroyed with the owner's last reference while a bus
// master in another process waited on it: the owner resets its tasks (drops
// and makes again its handlers) between activations.
TEST_F(RealtimeSystemTest, AProxyUserKeepsWorkingWhileTheOwnerResetsItsTasks)
{
    RtEventManager2::CreateInstance();
    RtEventManager::CreateInstance();
    constexpr int activations = 50;
    for (const std::string version : {"v1", "v2"})
    {
        SCOPED_TRACE(version);
        const std::string name = "Reset" + version;
        auto first = version == "v1" ? std::make_unique<RtEventRessourceHandler>(name) : nullptr;
        auto first2 = version == "v2" ? std::make_unique<RtEventRessourceHandler2>(name) : nullptr;
        auto process = this->Start({"subscribe", version, name, std::to_string(activations)});
        first.reset();
        first2.reset();
        int published = 0;
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (published < activations && std::chrono::steady_clock::now() < end)
        {
            // A task of the owner, made again at each reset.
            bool done = false;
            if (version == "v1")
            {
                RtEventRessourceHandler handler(name);
                done = handler.GetRtEvent()->SetAndWaitOne(30000);
            }
            else
            {
                RtEventRessourceHandler2 handler(name);
                done = handler.GetRtEvent()->SetAndWaitOne(30000);
            }
            if (done)
            {
                ++published;
            }
            else
            {
                std::this_thread::sleep_for(100us);
            }
        }
        EXPECT_EQ(activations, published);
        EXPECT_EQ("exit 0", process->WaitForExit(120s)) << process->GetOutput();
    }
}

} // namespace
