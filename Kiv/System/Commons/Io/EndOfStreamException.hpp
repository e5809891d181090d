#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/CommonException.hpp"
#include "Kiv/System/Commons/ExceptionTypeId.hpp"

#include <memory>

namespace Kiv::System::Commons::Io
{

// Reading beyond the end of a stream. Not an IoException, so handlers of I/O
// failures do not catch it.
class EndOfStreamException : public CommonException
{
public:
    // The message is String::Format(format, args...), also without arguments
    // ("{{" gives "{"); a format error leaves as the root Kiv::Exception of the
    // format-error handler.
    template <class... Args>
        requires(!Kiv::Impl::IsInnerExceptionArgument<Args...>)
    [[gnu::noinline]] explicit EndOfStreamException(const char* format, const Args&... args)
        : CommonException(ExceptionTypeId::IoEndOfStream, String::Format(format, args...), 0)
    {
    }

    std::shared_ptr<Kiv::Exception> Clone() const override;
};

} // namespace Kiv::System::Commons::Io
