#include "Kiv/System/Commons/CommonException.hpp"

#include "Kiv/TypeName.hpp"

#include <ostream>
#include <sstream>
#include <typeinfo>
#include <utility>

namespace Kiv::System::Commons
{

// GetCurrent lists the caller of its caller first: that is our caller here,
// since this constructor asks for the trace.
CommonException::CommonException(ExceptionTypeId typeId, String&& message, std::int32_t framesToSkip)
    : Kiv::Exception(std::move(message)), stackTrace(Runtime::StackTrace::GetCurrent(framesToSkip)), typeId(typeId)
{
}

CommonException::CommonException(ExceptionTypeId typeId, const String& message, const Kiv::Exception& inner,
    std::int32_t framesToSkip)
    : Kiv::Exception(message, inner), stackTrace(Runtime::StackTrace::GetCurrent(framesToSkip)), typeId(typeId)
{
}

String CommonException::Format(std::int32_t /*indentLevel*/, bool includeInnerExceptions) const
{
    std::ostringstream text;
    text << "Exception of type '" << TypeName<Kiv::Exception>(typeid(*this).name(), false) << "' was thrown"
         << std::endl;
    text << GetMessage();
    for (const String& frame : stackTrace.GetFrames())
    {
        text << std::endl << "    at " << frame;
    }
    const auto& inner = GetInnerException();
    if (includeInnerExceptions && inner != nullptr)
    {
        text << std::endl << "---" << std::endl << "Inner exception: " << inner->ToString();
    }
    return String(std::move(text).str());
}

std::int32_t CommonException::GetTypeCodeInternal() const
{
    return static_cast<std::int32_t>(typeId);
}

} // namespace Kiv::System::Commons
