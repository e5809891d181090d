#include "Kiv/System/Commons/Runtime/SignalHandler.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Threading/Thread.hpp"
#include "Kiv/System/Ve/ISignalHandlerService.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

#include <cstdlib>

namespace Kiv::System::Commons::Runtime
{

using Diagnostics::Logging::LogFormat;
using Diagnostics::Logging::LogLevel;

SignalHandler::SignalHandler()
    : service(Ve::Internal::ServiceFactory::GetInstance().CreateSignalHandler())
{
    if (!this->service)
    {
        throw InvalidOperationException("Can not instantiate SignalHandlerService.");
    }
}

SignalHandler::~SignalHandler() = default;

std::int32_t SignalHandler::Setup()
{
    return this->service->Setup(&SignalHandler::ThrowException, &SignalHandler::TerminateProcess);
}

void SignalHandler::ThrowException()
{
    throw InvalidOperationException("");
}

void SignalHandler::TerminateProcess(const String& message)
{
    // The report must not stop the process from ending: whatever logging
    // raises is dropped.
    try
    {
        LogFormat(log, LogLevel::Fatal, "{}", message);
    }
    catch (...)
    {
    }
    try
    {
        Threading::Thread::Sleep(LogGraceMs);
    }
    catch (...)
    {
    }
    std::abort();
}

} // namespace Kiv::System::Commons::Runtime
