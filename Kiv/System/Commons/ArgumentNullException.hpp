#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ExceptionTypeId.hpp"

#include <memory>

namespace Kiv::System::Commons
{

// A required argument that is null.
class ArgumentNullException : public ArgumentException
{
public:
    static constexpr const char* defaultMessage = "Parameter '{0}' is null.";

    // The message is String::Format(format, args...), also without arguments
    // ("{{" gives "{"); a format error leaves as the root Kiv::Exception of the
    // format-error handler.
    template <class... Args>
        requires(!Kiv::Impl::IsInnerExceptionArgument<Args...>)
    [[gnu::noinline]] explicit ArgumentNullException(const char* format, const Args&... args)
        : ArgumentNullException(String::Format(format, args...))
    {
    }

    std::shared_ptr<Kiv::Exception> Clone() const override;

private:
    explicit ArgumentNullException(String&& message);
};

} // namespace Kiv::System::Commons
