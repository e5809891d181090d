#include "Kiv/System/Commons/Plc/UnhandledException.hpp"

#include "Kiv/System/Commons/ExceptionTypeId.hpp"
#include "Kiv/System/Commons/Runtime/StackTrace.hpp"

#include <utility>

namespace Kiv::System::Commons::Plc
{

// The factories and the constructor are neither inlined nor left by tail calls:
// the skip counts count their frames in optimised builds too.
[[gnu::noinline]] UnhandledException UnhandledException::Create(const String& message)
{
    UnhandledException exception(String(message), FactorySkipCount(0));
    Runtime::StackTrace::KeepFrame();
    return exception;
}

[[gnu::noinline]] UnhandledException UnhandledException::CreateWithStackTrace(
    const String& message, const String& stackTrace, std::int32_t framesToSkip)
{
    UnhandledException exception(AppendStackTrace(message, stackTrace), FactorySkipCount(framesToSkip));
    Runtime::StackTrace::KeepFrame();
    return exception;
}

[[gnu::noinline]] UnhandledException::UnhandledException(String&& message, std::int32_t framesToSkip)
    : PlcException(ExceptionTypeId::PlcUnhandled, std::move(message), framesToSkip)
{
}

std::shared_ptr<Kiv::Exception> UnhandledException::Clone() const
{
    return std::make_shared<UnhandledException>(*this);
}

} // namespace Kiv::System::Commons::Plc
