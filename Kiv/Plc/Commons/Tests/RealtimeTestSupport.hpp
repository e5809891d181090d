#pragma once

#include <unistd.h>

#include <atomic>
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
