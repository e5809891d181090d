#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/ExceptionTypeId.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"

#include <memory>

namespace Kiv::System::Commons::Io
{

// A path that the process may not access.
class AccessDeniedException : public IoException
{
public:
    static constexpr const char* defaultMessage = "Access denied to '{0}'.";
    static constexpr const char* defaultMessage2 = "Access denied to source '{0}' or destination '{1}'.";

    // The message is String::Format(format, args...), also without arguments
    // ("{{" gives "{"); a format error leaves as the root Kiv::Exception of the
    // format-error handler.
    template <class... Args>
        requires(!Kiv::Impl::IsInnerExceptionArgument<Args...>)
    [[gnu::noinline]] explicit AccessDeniedException(const char* format, const Args&... args)
        : AccessDeniedException(String::Format(format, args...))
    {
    }

    std::shared_ptr<Kiv::Exception> Clone() const override;

private:
    explicit AccessDeniedException(String&& message);
};

} // namespace Kiv::System::Commons::Io
