#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/ExceptionTypeId.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"

#include <memory>

namespace Kiv::System::Commons::Io
{

// A path that is not valid.
class InvalidPathException : public IoException
{
public:
    static constexpr const char* defaultMessage = "Path '{0}' is invalid.";
    static constexpr const char* defaultMessage2 = "Source path '{0}' or destination path '{1}' is invalid.";

    // The message is String::Format(format, args...), also without arguments
    // ("{{" gives "{"); a format error leaves as the root Kiv::Exception of the
    // format-error handler.
    template <class... Args>
        requires(!Kiv::Impl::IsInnerExceptionArgument<Args...>)
    [[gnu::noinline]] explicit InvalidPathException(const char* format, const Args&... args)
        : InvalidPathException(String::Format(format, args...))
    {
    }

    std::shared_ptr<Kiv::Exception> Clone() const override;

private:
    explicit InvalidPathException(String&& message);
};

} // namespace Kiv::System::Commons::Io
