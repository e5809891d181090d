#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/ExceptionTypeId.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"

#include <memory>

namespace Kiv::System::Commons::Io
{

// A path that exists where a new one is to be made.
class AlreadyExistsException : public IoException
{
public:
    static constexpr const char* defaultMessage = "Path '{0}' already exists.";

    // The message is String::Format(format, args...), also without arguments
    // ("{{" gives "{"); a format error leaves as the root Kiv::Exception of the
    // format-error handler.
    template <class... Args>
        requires(!Kiv::Impl::IsInnerExceptionArgument<Args...>)
    [[gnu::noinline]] explicit AlreadyExistsException(const char* format, const Args&... args)
        : AlreadyExistsException(String::Format(format, args...))
    {
    }

    std::shared_ptr<Kiv::Exception> Clone() const override;

private:
    explicit AlreadyExistsException(String&& message);
};

} // namespace Kiv::System::Commons::Io
