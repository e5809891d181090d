#include "Kiv/System/Commons/Plc/NullReferenceException.hpp"

#include "Kiv/System/Commons/ExceptionTypeId.hpp"
#include "Kiv/System/Commons/Runtime/StackTrace.hpp"

#include <utility>

namespace Kiv::System::Commons::Plc
{

// The factories and the constructor are neither inlined nor left by tail calls:
// the skip counts count their frames in optimised builds too.
[[gnu::noinline]] NullReferenceException NullReferenceException::Create(const String& message)
{
    NullReferenceException exception(String(message), FactorySkipCount(0));
    Runtime::StackTrace::KeepFrame();
    return exception;
}

[[gnu::noinline]] NullReferenceException NullReferenceException::CreateWithStackTrace(
    const String& message, const String& stackTrace, std::int32_t framesToSkip)
{
    NullReferenceException exception(AppendStackTrace(message, stackTrace), FactorySkipCount(framesToSkip));
    Runtime::StackTrace::KeepFrame();
    return exception;
}

[[gnu::noinline]] NullReferenceException::NullReferenceException(String&& message, std::int32_t framesToSkip)
    : PlcException(ExceptionTypeId::PlcNullReferenceException, std::move(message), framesToSkip)
{
}

std::shared_ptr<Kiv::Exception> NullReferenceException::Clone() const
{
    return std::make_shared<NullReferenceException>(*this);
}

} // namespace Kiv::System::Commons::Plc
