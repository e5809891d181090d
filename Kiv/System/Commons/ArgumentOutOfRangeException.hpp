#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ExceptionTypeId.hpp"

#include <memory>

namespace Kiv::System::Commons
{

// An argument outside the range that the operation accepts.
class ArgumentOutOfRangeException : public ArgumentException
{
public:
    static constexpr const char* defaultMessage = "Parameter is out of range: '{0}' = '{1}'";

    // The message is String::Format(format, args...), also without arguments
    // ("{{" gives "{"); a format error leaves as the root Kiv::Exception of the
    // format-error handler.
    template <class... Args>
        requires(!Kiv::Impl::IsInnerExceptionArgument<Args...>)
    [[gnu::noinline]] explicit ArgumentOutOfRangeException(const char* format, const Args&... args)
        : ArgumentOutOfRangeException(String::Format(format, args...))
    {
    }

    std::shared_ptr<Kiv::Exception> Clone() const override;

private:
    explicit ArgumentOutOfRangeException(String&& message);
};

} // namespace Kiv::System::Commons
