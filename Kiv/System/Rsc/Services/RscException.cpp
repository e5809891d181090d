#include "Kiv/System/Rsc/Services/RscException.hpp"

#include "Kiv/System/Commons/ExceptionTypeId.hpp"
#include "Kiv/System/Commons/Runtime/StackTrace.hpp"

#include <utility>

namespace Kiv::System::Rsc::Services
{

using Kiv::System::Commons::ExceptionTypeId;
using Kiv::System::Commons::Runtime::StackTrace;

const String RscException::DefaultMessage("Internal error in service method occurs.");

RscException::RscException(RscErrors errorCode, const String& message)
    : CommonException(ExceptionTypeId::Rsc, String(message), 0), errorCode(errorCode)
{
    StackTrace::KeepFrame();
}

RscException::RscException(RscErrors errorCode, const char* format)
    : CommonException(ExceptionTypeId::Rsc, String::Format(format != nullptr ? format : ""), 0),
      errorCode(errorCode)
{
    StackTrace::KeepFrame();
}

// Skips itself and Create: the trace starts at Create's caller.
RscException::RscException(RscErrors errorCode, const String& message, const Kiv::Exception& inner)
    : CommonException(ExceptionTypeId::Rsc, message, inner, 1), errorCode(errorCode)
{
    StackTrace::KeepFrame();
}

RscException RscException::Create(const Kiv::Exception& exception, RscErrors errorCode)
{
    RscException result(errorCode, exception.GetMessage(), exception);
    StackTrace::KeepFrame();
    return result;
}

std::shared_ptr<Kiv::Exception> RscException::Clone() const
{
    return std::make_shared<RscException>(*this);
}

String RscException::Format(std::int32_t indentLevel, bool includeStackTrace) const
{
    return String::Format("(RscError {0:#8X}): {1}", static_cast<std::uint32_t>(errorCode),
        CommonException::Format(indentLevel, includeStackTrace));
}

} // namespace Kiv::System::Rsc::Services
