#include "Kiv/System/Commons/Plc/PlcException.hpp"

#include "Kiv/System/Commons/Runtime/StackTrace.hpp"

#include <algorithm>
#include <limits>
#include <utility>

namespace Kiv::System::Commons::Plc
{

// The factories and constructors are neither inlined nor left by tail calls:
// the skip counts count their frames in optimised builds too.
[[gnu::noinline]] PlcException PlcException::Create(std::int32_t exceptionCode, const String& message)
{
    PlcException exception(String::Format(defaultMessage, exceptionCode, message), 0);
    Runtime::StackTrace::KeepFrame();
    return exception;
}

[[gnu::noinline]] PlcException PlcException::CreateWithStackTrace(std::int32_t exceptionCode,
    const String& message, const String& stackTrace, std::int32_t framesToSkip)
{
    PlcException exception(String::Format(defaultMessage, exceptionCode, AppendStackTrace(message, stackTrace)),
        FactorySkipCount(framesToSkip));
    Runtime::StackTrace::KeepFrame();
    return exception;
}

[[gnu::noinline]] PlcException::PlcException(String&& message, std::int32_t framesToSkip)
    : PlcException(ExceptionTypeId::Plc, std::move(message), framesToSkip)
{
    Runtime::StackTrace::KeepFrame();
}

[[gnu::noinline]] PlcException::PlcException(ExceptionTypeId typeId, String&& message, std::int32_t framesToSkip)
    : CommonException(typeId, std::move(message), framesToSkip)
{
}

std::int32_t PlcException::FactorySkipCount(std::int32_t framesToSkip) noexcept
{
    // Saturates: a caller's count near the maximum must not wrap to a negative one.
    const std::int64_t count = static_cast<std::int64_t>(framesToSkip) + 3;
    return static_cast<std::int32_t>(std::min<std::int64_t>(count, std::numeric_limits<std::int32_t>::max()));
}

String PlcException::AppendStackTrace(const String& message, const String& stackTrace)
{
    String text;
    text.reserve(message.size() + 1 + stackTrace.size());
    text += message;
    text += '\n';
    text += stackTrace;
    return text;
}

std::shared_ptr<Kiv::Exception> PlcException::Clone() const
{
    return std::make_shared<PlcException>(*this);
}

} // namespace Kiv::System::Commons::Plc
