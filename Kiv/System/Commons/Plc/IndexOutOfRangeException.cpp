#include "Kiv/System/Commons/Plc/IndexOutOfRangeException.hpp"

#include "Kiv/System/Commons/ExceptionTypeId.hpp"
#include "Kiv/System/Commons/Runtime/StackTrace.hpp"

#include <utility>

namespace Kiv::System::Commons::Plc
{

// The factories and the constructor are neither inlined nor left by tail calls:
// the skip counts count their frames in optimised builds too.
[[gnu::noinline]] IndexOutOfRangeException IndexOutOfRangeException::Create(const String& message)
{
    IndexOutOfRangeException exception(String(message), FactorySkipCount(0));
    Runtime::StackTrace::KeepFrame();
    return exception;
}

[[gnu::noinline]] IndexOutOfRangeException IndexOutOfRangeException::CreateWithStackTrace(
    const String& message, const String& stackTrace, std::int32_t framesToSkip)
{
    IndexOutOfRangeException exception(AppendStackTrace(message, stackTrace), FactorySkipCount(framesToSkip));
    Runtime::StackTrace::KeepFrame();
    return exception;
}

[[gnu::noinline]] IndexOutOfRangeException::IndexOutOfRangeException(String&& message, std::int32_t framesToSkip)
    : PlcException(ExceptionTypeId::PlcIndexOutOfRange, std::move(message), framesToSkip)
{
}

std::shared_ptr<Kiv::Exception> IndexOutOfRangeException::Clone() const
{
    return std::make_shared<IndexOutOfRangeException>(*this);
}

} // namespace Kiv::System::Commons::Plc
