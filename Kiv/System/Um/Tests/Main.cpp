// The process set-up of the test program: one AppDomain, the core library's
// start-up and a log manager that formats every level and writes nothing
// (every class logger needs a manager), for the whole run.
#include "Kiv/AppDomain.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/Environment.hpp"

#include <gtest/gtest.h>
#include <log4cplus/logger.h>
#include <log4cplus/nullappender.h>

int main(int argc, char** argv)
{
    using Kiv::System::Commons::Environment;
    using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
    using Kiv::System::Commons::Diagnostics::Logging::LogManager;

    ::testing::InitGoogleTest(&argc, argv);
    Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
    Environment::Setup();
    LogManager::Create(LogLevel::Trace, nullptr, false, nullptr);
    log4cplus::Logger::getRoot().addAppender(log4cplus::SharedAppenderPtr(new log4cplus::NullAppender()));
    const int result = RUN_ALL_TESTS();
    LogManager::Dispose();
    Environment::Dispose();
    Kiv::Singleton<Kiv::AppDomain>::DisposeInstance();
    return result;
}
