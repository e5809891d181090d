#include "CommonRemoting/RemotingLogger.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"

RemotingLogger::RemotingLogger()
    : LogAdapter(LogAdapter::GetLogManager().CreateLogAdapter("CommonRemoting"))
{
    this->ready.store(true, std::memory_order_release);
}

RemotingLogger::~RemotingLogger() = default;
