#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/ExceptionTypeId.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"

#include <memory>

namespace Kiv::System::Commons::Io
{

// A file system without room for a write.
class OutOfSpaceException : public IoException
{
public:
    static constexpr const char* defaultMessage = "Space at '{0}' exceeds";

    // The message is String::Format(format, args...), also without arguments
    // ("{{" gives "{"); a format error leaves as the root Kiv::Exception of the
    // format-error handler.
    template <class... Args>
        requires(!Kiv::Impl::IsInnerExceptionArgument<Args...>)
    [[gnu::noinline]] explicit OutOfSpaceException(const char* format, const Args&... args)
        : OutOfSpaceException(String::Format(format, args...))
    {
    }

    std::shared_ptr<Kiv::Exception> Clone() const override;

private:
    explicit OutOfSpaceException(String&& message);
};

} // namespace Kiv::System::Commons::Io
