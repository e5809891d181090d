#include "Kiv/System/Commons/Plc/StackOverflowException.hpp"

#include "Kiv/System/Commons/ExceptionTypeId.hpp"
#include "Kiv/System/Commons/Runtime/StackTrace.hpp"

#include <utility>

namespace Kiv::System::Commons::Plc
{

// The factories and the constructor are neither inlined nor left by tail calls:
// the skip counts count their frames in optimised builds too.
[[gnu::noinline]] StackOverflowException StackOverflowException::Create(const String& message)
{
    StackOverflowException exception(String(message), FactorySkipCount(0));
    Runtime::StackTrace::KeepFrame();
    return exception;
}

[[gnu::noinline]] StackOverflowException StackOverflowException::CreateWithStackTrace(
    const String& message, const String& stackTrace, std::int32_t framesToSkip)
{
    StackOverflowException exception(AppendStackTrace(message, stackTrace), FactorySkipCount(framesToSkip));
    Runtime::StackTrace::KeepFrame();
    return exception;
}

[[gnu::noinline]] StackOverflowException::StackOverflowException(String&& message, std::int32_t framesToSkip)
    : PlcException(ExceptionTypeId::PlcStackOverflow, std::move(message), framesToSkip)
{
}

std::shared_ptr<Kiv::Exception> StackOverflowException::Clone() const
{
    return std::make_shared<StackOverflowException>(*this);
}

} // namespace Kiv::System::Commons::Plc
