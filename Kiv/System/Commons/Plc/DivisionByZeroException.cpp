#include "Kiv/System/Commons/Plc/DivisionByZeroException.hpp"

#include "Kiv/System/Commons/ExceptionTypeId.hpp"
#include "Kiv/System/Commons/Runtime/StackTrace.hpp"

#include <utility>

namespace Kiv::System::Commons::Plc
{

// The factories and the constructor are neither inlined nor left by tail calls:
// the skip counts count their frames in optimised builds too.
[[gnu::noinline]] DivisionByZeroException DivisionByZeroException::Create(const String& message)
{
    DivisionByZeroException exception(String(message), FactorySkipCount(0));
    Runtime::StackTrace::KeepFrame();
    return exception;
}

[[gnu::noinline]] DivisionByZeroException DivisionByZeroException::CreateWithStackTrace(
    const String& message, const String& stackTrace, std::int32_t framesToSkip)
{
    DivisionByZeroException exception(AppendStackTrace(message, stackTrace), FactorySkipCount(framesToSkip));
    Runtime::StackTrace::KeepFrame();
    return exception;
}

[[gnu::noinline]] DivisionByZeroException::DivisionByZeroException(String&& message, std::int32_t framesToSkip)
    : PlcException(ExceptionTypeId::PlcDivisionByZero, std::move(message), framesToSkip)
{
}

std::shared_ptr<Kiv::Exception> DivisionByZeroException::Clone() const
{
    return std::make_shared<DivisionByZeroException>(*this);
}

} // namespace Kiv::System::Commons::Plc
