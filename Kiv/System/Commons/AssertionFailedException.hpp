#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/CommonException.hpp"
#include "Kiv/System/Commons/ExceptionTypeId.hpp"

#include <memory>

namespace Kiv::System::Commons
{

// A failed assertion; detailedMessage takes the condition, the file and the line.
class AssertionFailedException : public CommonException
{
public:
    static constexpr const char* defaultMessage = "Assertion failed.";
    static constexpr const char* detailedMessage = "Assertion failed at ({1}:{2}): {0}";

    // The message is String::Format(format, args...), also without arguments
    // ("{{" gives "{"); a format error leaves as the root Kiv::Exception of the
    // format-error handler.
    template <class... Args>
        requires(!Kiv::Impl::IsInnerExceptionArgument<Args...>)
    [[gnu::noinline]] explicit AssertionFailedException(const char* format, const Args&... args)
        : CommonException(ExceptionTypeId::AssertionFailed, String::Format(format, args...), 0)
    {
    }

    std::shared_ptr<Kiv::Exception> Clone() const override;
};

} // namespace Kiv::System::Commons
