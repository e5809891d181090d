#include "Kiv/System/Commons/Plc/UnhandledVectoredException.hpp"

#include "Kiv/System/Commons/ExceptionTypeId.hpp"
#include "Kiv/System/Commons/Runtime/StackTrace.hpp"

#include <utility>

namespace Kiv::System::Commons::Plc
{

// The factories and the constructor are neither inlined nor left by tail calls:
// the skip counts count their frames in optimised builds too.
[[gnu::noinline]] UnhandledVectoredException UnhandledVectoredException::Create(const String& message)
{
    UnhandledVectoredException exception(String(message), FactorySkipCount(0));
    Runtime::StackTrace::KeepFrame();
    return exception;
}

[[gnu::noinline]] UnhandledVectoredException UnhandledVectoredException::CreateWithStackTrace(
    const String& message, const String& stackTrace, std::int32_t framesToSkip)
{
    UnhandledVectoredException exception(AppendStackTrace(message, stackTrace), FactorySkipCount(framesToSkip));
    Runtime::StackTrace::KeepFrame();
    return exception;
}

[[gnu::noinline]] UnhandledVectoredException::UnhandledVectoredException(String&& message, std::int32_t framesToSkip)
    : PlcException(ExceptionTypeId::PlcUnhandledVectoredException, std::move(message), framesToSkip)
{
}

std::shared_ptr<Kiv::Exception> UnhandledVectoredException::Clone() const
{
    return std::make_shared<UnhandledVectoredException>(*this);
}

} // namespace Kiv::System::Commons::Plc
