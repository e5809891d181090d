#include "Kiv/System/Commons/Plc/OutOfMemoryException.hpp"

#include "Kiv/System/Commons/ExceptionTypeId.hpp"
#include "Kiv/System/Commons/Runtime/StackTrace.hpp"

#include <utility>

namespace Kiv::System::Commons::Plc
{

// The factories and the constructor are neither inlined nor left by tail calls:
// the skip counts count their frames in optimised builds too.
[[gnu::noinline]] OutOfMemoryException OutOfMemoryException::Create(const String& message)
{
    OutOfMemoryException exception(String(message), FactorySkipCount(0));
    Runtime::StackTrace::KeepFrame();
    return exception;
}

[[gnu::noinline]] OutOfMemoryException OutOfMemoryException::CreateWithStackTrace(
    const String& message, const String& stackTrace, std::int32_t framesToSkip)
{
    OutOfMemoryException exception(AppendStackTrace(message, stackTrace), FactorySkipCount(framesToSkip));
    Runtime::StackTrace::KeepFrame();
    return exception;
}

[[gnu::noinline]] OutOfMemoryException::OutOfMemoryException(String&& message, std::int32_t framesToSkip)
    : PlcException(ExceptionTypeId::PlcOutOfMemory, std::move(message), framesToSkip)
{
}

std::shared_ptr<Kiv::Exception> OutOfMemoryException::Clone() const
{
    return std::make_shared<OutOfMemoryException>(*this);
}

} // namespace Kiv::System::Commons::Plc
