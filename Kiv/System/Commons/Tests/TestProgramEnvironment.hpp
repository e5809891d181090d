#pragma once

#include "Kiv/AppDomain.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

#include <log4cplus/consoleappender.h>
#include <log4cplus/layout.h>
#include <log4cplus/logger.h>
#include <log4cplus/loglevel.h>
#include <log4cplus/tstring.h>

#include <memory>

namespace Kiv::System::Commons::Tests
{

// Application domain, service factory and log manager of a test-only program
// (see RunTestProgram), torn down in reverse order on every way out. Warnings
// and errors go to standard error through the appender of the given name;
// standard output carries only the program's own lines.
class TestProgramEnvironment
{
public:
    explicit TestProgramEnvironment(const char* appenderName)
    {
        using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
        using Kiv::System::Commons::Diagnostics::Logging::LogManager;
        Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
        try
        {
            Kiv::System::Ve::Internal::ServiceFactory::CreateServiceFactory();
            LogManager::Create(LogLevel::Warning, nullptr, false, nullptr);
            log4cplus::SharedAppenderPtr console(new log4cplus::ConsoleAppender(true, true));
            console->setName(LOG4CPLUS_C_STR_TO_TSTRING(appenderName));
            console->setLayout(std::make_unique<log4cplus::PatternLayout>(LogManager::defaultLayoutPattern));
            console->setThreshold(log4cplus::WARN_LOG_LEVEL);
            log4cplus::Logger::getRoot().addAppender(console);
        }
        catch (...)
        {
            TearDown();
            throw;
        }
    }

    ~TestProgramEnvironment() { TearDown(); }

    TestProgramEnvironment(const TestProgramEnvironment&) = delete;
    TestProgramEnvironment& operator=(const TestProgramEnvironment&) = delete;

private:
    static void TearDown()
    {
        Kiv::System::Commons::Diagnostics::Logging::LogManager::Dispose();
        Kiv::System::Ve::Internal::ServiceFactory::DisposeServiceFactory();
        Kiv::Singleton<Kiv::AppDomain>::DisposeInstance();
    }
};

} // namespace Kiv::System::Commons::Tests
