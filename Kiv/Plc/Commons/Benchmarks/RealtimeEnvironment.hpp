#pragma once

#include <log4cplus/logger.h>
#include <log4cplus/nullappender.h>

#include <unistd.h>

#include <string>

#include "Kiv/Plc/Commons/Internal/Esm/Realtime/TimeDomain.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/TimeDomainProxy.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/SharedSegmentNaming.hpp"
#include "Kiv/System/Commons/Benchmarks/CoreEnvironment.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"

namespace Kiv::Plc::Commons::Benchmarks
{

// The core environment, logging to nowhere, and the time domain with its
// proxy under segment names of this run alone, for one benchmark.
class RealtimeEnvironment
{
public:
    RealtimeEnvironment()
    {
        Kiv::Plc::Commons::Internal::Esm::SharedSegmentNaming::SetNameSuffix("-bench-" + std::to_string(::getpid()));
        Kiv::System::Commons::Diagnostics::Logging::LogManager::Create(
            Kiv::System::Commons::Diagnostics::Logging::LogLevel::Warning, nullptr, false, nullptr);
        log4cplus::Logger::getRoot().addAppender(log4cplus::SharedAppenderPtr(new log4cplus::NullAppender()));
        Kiv::Plc::Commons::Internal::Esm::Realtime::TimeDomain::CreateInstance();
        Kiv::Plc::Commons::Internal::Esm::Realtime::TimeDomainProxy::CreateInstance();
    }

    ~RealtimeEnvironment()
    {
        Kiv::Plc::Commons::Internal::Esm::Realtime::TimeDomainProxy::DisposeInstance();
        Kiv::Plc::Commons::Internal::Esm::Realtime::TimeDomain::DisposeInstance();
        Kiv::System::Commons::Diagnostics::Logging::LogManager::Dispose();
    }

    RealtimeEnvironment(const RealtimeEnvironment&) = delete;
    RealtimeEnvironment& operator=(const RealtimeEnvironment&) = delete;

private:
    Kiv::System::Commons::Benchmarks::CoreEnvironment core;
};

} // namespace Kiv::Plc::Commons::Benchmarks
