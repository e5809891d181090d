#pragma once

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <cerrno>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Kiv/Exception.hpp"
#include "Kiv/Plc/Commons/Tests/VirtualClock.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/SharedSegmentNaming.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"

namespace Kiv::Plc::Commons::Tests
{

using Kiv::Plc::Commons::Internal::Esm::Realtime::Duration;
using Kiv::Plc::Commons::Internal::Esm::Realtime::TimePoint;

inline TimePoint At(Duration sinceZero)
{
    return TimePoint(sinceZero);
}

// The message of the Kiv exception that action raises (its class checked by
// the caller where it matters), or what happened instead.
inline std::string MessageOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const Kiv::Exception& e)
    {
        return e.GetMessage().GetStdString();
    }
    catch (const std::exception& e)
    {
        return std::string("<std::exception> ") + e.what();
    }
    return "<no exception>";
}

// Counts SIGUSR1 for its life through a handler installed without
// SA_RESTART, so that a blocking call it interrupts sees EINTR; Hammer sends
// the signal to a thread until it counted enough, the thread ended or a
// limit passed.
class SignalCounter
{
public:
    SignalCounter()
    {
        struct sigaction action
        {
        };
        action.sa_handler = [](int) { ++Count(); };
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        ::sigaction(SIGUSR1, &action, &this->previous);
    }

    ~SignalCounter()
    {
        ::sigaction(SIGUSR1, &this->previous, nullptr);
    }

    SignalCounter(const SignalCounter&) = delete;
    SignalCounter& operator=(const SignalCounter&) = delete;

    // Returns how many arrived.
    static int Hammer(pthread_t thread, const std::atomic<bool>& ended, int enough)
    {
        const int before = Count().load();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!ended && Count().load() < before + enough && std::chrono::steady_clock::now() < end)
        {
            ::pthread_kill(thread, SIGUSR1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return Count().load() - before;
    }

private:
    static std::atomic<int>& Count()
    {
        static std::atomic<int> count{0};
        return count;
    }

    struct sigaction previous
    {
    };
};

// An application domain, a service factory, a log manager at Info with a
// recorder, and segment names of this test alone.
class RealtimeTest : public Kiv::System::Commons::Diagnostics::Logging::Tests::LoggingTest
{
protected:
    void SetUp() override
    {
        LoggingTest::SetUp();
        static std::atomic<int> counter{0};
        this->suffix = "-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        Kiv::Plc::Commons::Internal::Esm::SharedSegmentNaming::SetNameSuffix(this->suffix);
    }

    void TearDown() override
    {
        Kiv::Plc::Commons::Internal::Esm::SharedSegmentNaming::SetNameSuffix("");
        LoggingTest::TearDown();
    }

    std::vector<std::string> MessagesContaining(const std::string& text) const
    {
        std::vector<std::string> found;
        for (const std::string& message : this->recorder->GetMessages())
        {
            if (message.find(text) != std::string::npos)
            {
                found.push_back(message);
            }
        }
        return found;
    }

    std::string suffix;
};

} // namespace Kiv::Plc::Commons::Tests
