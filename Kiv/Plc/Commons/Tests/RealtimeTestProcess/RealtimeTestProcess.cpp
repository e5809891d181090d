// RealtimeTestProcess (test-only): the second process of the time-domain and
// real-time event tests. It joins the segments of the test that started it
// (their name suffix is the first argument), plays one part and ends:
//
//   <suffix> schedule              an Esm schedule on virtual time: prints
//                                  "first <ns>" and "ready", waits for a new
//                                  publication, prints "second <ns>"
//   <suffix> read-storm <number>   reads the Esm calculation until it saw it
//                                  change <number> times; fails (exit 1) on a
//                                  copy whose intervals differ or a number
//                                  that went back
//   <suffix> pin                   holds both Esm slots as a reader would and
//                                  waits to be killed
//   <suffix> publish v1|v2 <name> <count>    sets the event count times and
//                                  waits for each completion
//   <suffix> subscribe v1|v2 <name> <count>  serves count activations
//
// Prints "ready" once it has joined; exit 0 when its part succeeded, 1 when
// it failed, 2 for bad arguments.
#include <log4cplus/logger.h>
#include <log4cplus/nullappender.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>

#include "Kiv/AppDomain.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/Plc/Commons/Esm/RtEventManagerProxy.hpp"
#include "Kiv/Plc/Commons/Esm/RtEventManagerProxy2.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/RateMonotonic.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/TimeDomainProxy.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/SharedSegmentNaming.hpp"
#include "Kiv/Plc/Commons/Tests/VirtualClock.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/Environment.hpp"

namespace
{

using namespace std::chrono_literals;
using namespace Kiv::Plc::Commons::Internal::Esm::Realtime;
using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
using Kiv::System::Commons::Diagnostics::Logging::LogManager;
using Clock = std::chrono::steady_clock;

constexpr int Succeeded = 0;
constexpr int Failed = 1;
constexpr int BadArguments = 2;
// Longer than any test waits for this process.
constexpr auto PartLimit = 60s;

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// AppDomain, core library and logging (to no appender), in reverse order on
// every way out.
class EnvironmentScope
{
public:
    EnvironmentScope()
    {
        Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
        Kiv::System::Commons::Environment::Setup();
        LogManager::Create(LogLevel::Warning, nullptr, false, nullptr);
        log4cplus::Logger::getRoot().addAppender(log4cplus::SharedAppenderPtr(new log4cplus::NullAppender()));
    }
    ~EnvironmentScope()
    {
        LogManager::Dispose();
        Kiv::System::Commons::Environment::Dispose();
        Kiv::Singleton<Kiv::AppDomain>::DisposeInstance();
    }
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;
};

// An AppDomain singleton for the time of one part.
template <class T>
class SingletonScope
{
public:
    SingletonScope() : instance(T::CreateInstance()) {}
    ~SingletonScope()
    {
        T::DisposeInstance();
    }
    SingletonScope(const SingletonScope&) = delete;
    SingletonScope& operator=(const SingletonScope&) = delete;

    T& instance;
};

int Schedule()
{
    SingletonScope<TimeDomainProxy> proxy;
    Kiv::Plc::Commons::Tests::VirtualClock clock(
        std::chrono::time_point_cast<Duration>(Clock::now()));
    RateMonotonic schedule(TimeModel::Esm, 10ms, UseOffsetToTimeWindow::Task, clock);
    const std::uint32_t seen = proxy.instance.GetEsmTimeModelCalculation().SeqNoVarsWrite;
    TimePoint wakeup;
    schedule.Sleep(&wakeup, nullptr);
    Say("first " + std::to_string(wakeup.time_since_epoch().count()));
    Say("ready");
    const auto end = Clock::now() + PartLimit;
    while (proxy.instance.GetEsmTimeModelCalculation().SeqNoVarsWrite == seen)
    {
        if (Clock::now() >= end)
        {
            return Failed;
        }
        std::this_thread::sleep_for(1ms);
    }
    schedule.Sleep(&wakeup, nullptr);
    Say("second " + std::to_string(wakeup.time_since_epoch().count()));
    return Succeeded;
}

int ReadStorm(long changesWanted)
{
    SingletonScope<TimeDomainProxy> proxy;
    Say("ready");
    long reads = 0;
    long changes = 0;
    long torn = 0;
    long backwards = 0;
    std::uint32_t last = proxy.instance.GetEsmTimeModelCalculation().SeqNoVarsWrite;
    const auto end = Clock::now() + PartLimit;
    while (changes < changesWanted && Clock::now() < end)
    {
        const EsmTimeModelCalculation copy = proxy.instance.GetEsmTimeModelCalculation();
        ++reads;
        const Duration sync = copy.SyncPointInterval;
        if (Duration(copy.WatchdogInterval) != sync || Duration(copy.IoInterval) != sync)
        {
            ++torn;
        }
        if (copy.SeqNoVarsWrite != last)
        {
            ++changes;
            // The writer starts before the first publication (0xFFFFFFFF).
            backwards += last != 0xFFFFFFFF && copy.SeqNoVarsWrite < last ? 1 : 0;
            last = copy.SeqNoVarsWrite;
        }
    }
    Say("reads " + std::to_string(reads) + " changes " + std::to_string(changes) + " torn " + std::to_string(torn) +
        " backwards " + std::to_string(backwards));
    return torn == 0 && backwards == 0 && changes >= changesWanted ? Succeeded : Failed;
}

int Pin()
{
    TimeDomainSharedData& data = TimeDomainSharedData::OpenAndGetInstance();
    auto* calculations = data.GetSegmentManager()->find<EsmTimeModelCalculationData>("EsmTimeModelCalculationData").first;
    if (calculations == nullptr)
    {
        return Failed;
    }
    // As a reader inside GetCalculation holds its slot.
    ++calculations->slots[0].readers;
    ++calculations->slots[1].readers;
    Say("ready");
    std::this_thread::sleep_for(PartLimit);
    return Failed;
}

// Joins the events' segment through Proxy, finds the event and runs part on
// it; Failed when there is no such event.
template <class Proxy, class Part>
int WithEvent(const std::string& name, Part part)
{
    SingletonScope<Proxy> proxy;
    auto event = proxy.instance.GetEvent(name);
    if (!event)
    {
        Say("no event " + name);
        return Failed;
    }
    Say("ready");
    return part(*event);
}

template <class Event>
int Publish(Event& event, int count)
{
    const auto end = Clock::now() + PartLimit;
    for (int published = 0; published < count;)
    {
        // False at once while the subscriber is busy or not yet waiting.
        if (event.SetAndWaitOne(10000))
        {
            ++published;
        }
        else if (Clock::now() >= end)
        {
            Say("published " + std::to_string(published));
            return Failed;
        }
        else
        {
            std::this_thread::sleep_for(100us);
        }
    }
    Say("published " + std::to_string(count));
    return Succeeded;
}

template <class Event>
void ClearReady(Event& event);

template <>
void ClearReady(Kiv::Plc::Commons::Esm::RtEvent& event)
{
    event.subscriberReady = false;
}

template <>
void ClearReady(Kiv::Plc::Commons::Esm::RtEvent2& event)
{
    event.SetSubscriberReady(false);
}

template <class Event>
int Subscribe(Event& event, int count)
{
    for (int served = 0; served < count; ++served)
    {
        if (!event.WaitOne(30000, true))
        {
            Say("served " + std::to_string(served));
            return Failed;
        }
        event.Done();
        ClearReady(event);
    }
    Say("served " + std::to_string(count));
    return Succeeded;
}

int Run(int argc, char** argv)
{
    if (argc < 3)
    {
        return BadArguments;
    }
    Kiv::Plc::Commons::Internal::Esm::SharedSegmentNaming::SetNameSuffix(argv[1]);
    const std::string part = argv[2];
    EnvironmentScope environment;
    if (part == "schedule")
    {
        return Schedule();
    }
    if (part == "read-storm" && argc == 4)
    {
        return ReadStorm(std::stol(argv[3]));
    }
    if (part == "pin")
    {
        return Pin();
    }
    if ((part == "publish" || part == "subscribe") && argc == 6)
    {
        const std::string version = argv[3];
        const std::string name = argv[4];
        const int count = std::stoi(argv[5]);
        using Kiv::Plc::Commons::Esm::RtEventManagerProxy;
        using Kiv::Plc::Commons::Esm::RtEventManagerProxy2;
        const bool publish = part == "publish";
        const auto play = [&](auto& event) { return publish ? Publish(event, count) : Subscribe(event, count); };
        return version == "v1" ? WithEvent<RtEventManagerProxy>(name, play)
                               : WithEvent<RtEventManagerProxy2>(name, play);
    }
    return BadArguments;
}

} // namespace

int main(int argc, char** argv)
{
    try
    {
        return Run(argc, argv);
    }
    catch (const Kiv::Exception& e)
    {
        std::fprintf(stderr, "RealtimeTestProcess: %s\n", e.GetMessage().c_str());
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "RealtimeTestProcess: %s\n", e.what());
    }
    return Failed;
}
