#pragma once

#include <cstdint>

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"

namespace Kiv::System::Ve::Exceptions
{

// Every failure inside the operating-system service layer. The first
// placeholder of a message names the failing operation ("Lock", "Open", ...);
// the rest describes the failure and the C library's error. The call stack is
// captured as text when the exception is built.
class VeException : public Kiv::Exception
{
public:
    // The message is String::Format(format, args...); a format error leaves the
    // constructor as the root Kiv::Exception of the format-error handler. A
    // format without arguments still goes through the formatter, so it must
    // not contain braces.
    template <class... Args>
        requires(!Kiv::Impl::IsInnerExceptionArgument<Args...>)
    explicit VeException(const char* format, const Args&... args)
        : Kiv::Exception(format, args...)
    {
        this->CreateStackTrace();
    }
    // A finished message, taken as it is.
    explicit VeException(const Kiv::String& message);

    VeException(const VeException&) = default;
    VeException(VeException&&) noexcept = default;
    VeException& operator=(const VeException&) = default;
    VeException& operator=(VeException&&) noexcept = default;
    ~VeException() override;

    // "Exception of type '<class>' was thrown", the message, the stack trace
    // and, when asked for and present, the inner exception. The indent level
    // is not used.
    Kiv::String Format(std::int32_t indentLevel, bool includeInnerExceptions) const override;
    std::int32_t GetTypeCodeInternal() const override;

    const Kiv::String& GetStackTrace() const noexcept
    {
        return this->stackTrace;
    }

protected:
    // One line "   at: <symbol>\r\n" per frame above the capture itself.
    void CreateStackTrace();

private:
    Kiv::String stackTrace;
};

} // namespace Kiv::System::Ve::Exceptions
