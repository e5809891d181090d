#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/CommonException.hpp"
#include "Kiv/System/Commons/ExceptionTypeId.hpp"
#include "Kiv/System/Commons/Runtime/StackTrace.hpp"

#include <cstdint>
#include <memory>

namespace Kiv::System::Commons
{

// An argument that the called operation cannot accept; the base of the argument failures.
class ArgumentException : public CommonException
{
public:
    static constexpr const char* defaultMessage = "Invalid parameter value: '{0}' = '{1}'";
    static constexpr const char* defaultMessage2 = "Invalid parameter value: '{0}' = '{1}': {2}";

    // The message is String::Format(format, args...), also without arguments
    // ("{{" gives "{"); a format error leaves as the root Kiv::Exception of the
    // format-error handler.
    template <class... Args>
        requires(!Kiv::Impl::IsInnerExceptionArgument<Args...>)
    [[gnu::noinline]] explicit ArgumentException(const char* format, const Args&... args)
        : ArgumentException(String::Format(format, args...))
    {
    }

    // defaultMessage2 filled with the parameter's name, its value and the reason.
    template <class T>
    [[gnu::noinline]] static ArgumentException Create(const char* parameterName, const T& parameterValue,
        const char* reason)
    {
        ArgumentException exception(defaultMessage2, parameterName, parameterValue, reason);
        Runtime::StackTrace::KeepFrame();
        return exception;
    }

    std::shared_ptr<Kiv::Exception> Clone() const override;

protected:
    // For the derived classes; framesToSkip is counted from the caller of this
    // constructor.
    ArgumentException(ExceptionTypeId typeId, String&& message, std::int32_t framesToSkip);

private:
    explicit ArgumentException(String&& message);
};

} // namespace Kiv::System::Commons
