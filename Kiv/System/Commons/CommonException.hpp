#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/ExceptionTypeId.hpp"
#include "Kiv/System/Commons/Runtime/StackTrace.hpp"

#include <cstdint>

namespace Kiv::System::Commons
{

// The base of the core library's exceptions: adds the call stack of the
// constructing thread and a type id to the root exception, and prints both.
//
// Clone is deliberately not overridden: a class derived without a Clone of its
// own clones to a root Kiv::Exception (type code 0, the root's text form).
// Every class of the family overrides it.
class CommonException : public Kiv::Exception
{
public:
    // framesToSkip: as for StackTrace::GetCurrent, counted from the caller of
    // this constructor (which is listed first with 0).
    CommonException(ExceptionTypeId typeId, String&& message, std::int32_t framesToSkip);
    // The inner exception is stored as inner.Clone(), taken before the stack
    // trace is captured.
    CommonException(ExceptionTypeId typeId, const String& message, const Kiv::Exception& inner,
        std::int32_t framesToSkip);

    // "Exception of type '<most derived class>' was thrown", the message, one
    // "    at <frame>" line per frame and, when asked for, "---" and
    // "Inner exception: " with the inner exception's complete ToString. The
    // indent level is not used. No final line feed.
    String Format(std::int32_t indentLevel, bool includeInnerExceptions) const override;

    std::int32_t GetTypeCodeInternal() const override;

    ExceptionTypeId GetTypeId() const noexcept { return typeId; }
    const Runtime::StackTrace& GetStackTrace() const noexcept { return stackTrace; }

private:
    Runtime::StackTrace stackTrace;
    ExceptionTypeId typeId;
};

} // namespace Kiv::System::Commons
