#include "Tools/overlaycrypt/Logging.hpp"

#include <log4cplus/consoleappender.h>
#include <log4cplus/layout.h>
#include <log4cplus/loglevel.h>

namespace Tools::overlaycrypt {

void SetupLogging()
{
    log4cplus::SharedAppenderPtr appender(new log4cplus::ConsoleAppender(false, false));
    appender->setLayout(std::make_unique<log4cplus::PatternLayout>("%d{%d-%m-%y %H:%M:%S} %-5p %c{2} - %m%n"));
    log4cplus::Logger root = log4cplus::Logger::getRoot();
    root.setLogLevel(log4cplus::ERROR_LOG_LEVEL);
    root.addAppender(appender);
}

} // namespace Tools::overlaycrypt
