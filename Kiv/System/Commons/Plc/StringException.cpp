#include "Kiv/System/Commons/Plc/StringException.hpp"

#include "Kiv/System/Commons/ExceptionTypeId.hpp"
#include "Kiv/System/Commons/Runtime/StackTrace.hpp"

#include <utility>

namespace Kiv::System::Commons::Plc
{

// The factories and the constructor are neither inlined nor left by tail calls:
// the skip counts count their frames in optimised builds too.
[[gnu::noinline]] StringException StringException::Create(const String& message)
{
    StringException exception(String(message), FactorySkipCount(0));
    Runtime::StackTrace::KeepFrame();
    return exception;
}

[[gnu::noinline]] StringException StringException::CreateWithStackTrace(
    const String& message, const String& stackTrace, std::int32_t framesToSkip)
{
    StringException exception(AppendStackTrace(message, stackTrace), FactorySkipCount(framesToSkip));
    Runtime::StackTrace::KeepFrame();
    return exception;
}

[[gnu::noinline]] StringException::StringException(String&& message, std::int32_t framesToSkip)
    : PlcException(ExceptionTypeId::PlcString, std::move(message), framesToSkip)
{
}

std::shared_ptr<Kiv::Exception> StringException::Clone() const
{
    return std::make_shared<StringException>(*this);
}

} // namespace Kiv::System::Commons::Plc
