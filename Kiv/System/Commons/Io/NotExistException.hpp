#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/ExceptionTypeId.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"

#include <memory>

namespace Kiv::System::Commons::Io
{

// A path that does not exist.
class NotExistException : public IoException
{
public:
    static constexpr const char* defaultMessage = "'{0}' does not exist.";
    static constexpr const char* defaultMessage2 = "Source '{0}' or destination '{1}' does not exist.";

    // The message is String::Format(format, args...), also without arguments
    // ("{{" gives "{"); a format error leaves as the root Kiv::Exception of the
    // format-error handler.
    template <class... Args>
        requires(!Kiv::Impl::IsInnerExceptionArgument<Args...>)
    [[gnu::noinline]] explicit NotExistException(const char* format, const Args&... args)
        : NotExistException(String::Format(format, args...))
    {
    }

    std::shared_ptr<Kiv::Exception> Clone() const override;

private:
    explicit NotExistException(String&& message);
};

} // namespace Kiv::System::Commons::Io
