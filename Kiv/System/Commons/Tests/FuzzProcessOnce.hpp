#pragma once

#include "Kiv/AppDomain.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

namespace Kiv::System::Commons::Tests
{

// The application domain, service factory and log manager that mutexes and
// class loggers need, set up once for the whole life of a fuzz target and
// never torn down (the fuzzer ends the process). Logging is off: a decoder
// that logs every refused input would only slow the run.
inline void SetUpFuzzProcessOnce()
{
    static const bool done = []
    {
        Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
        Kiv::System::Ve::Internal::ServiceFactory::CreateServiceFactory();
        Kiv::System::Commons::Diagnostics::Logging::LogManager::Create(
            Kiv::System::Commons::Diagnostics::Logging::LogLevel::Off, nullptr, false, nullptr);
        return true;
    }();
    (void)done;
}

} // namespace Kiv::System::Commons::Tests
