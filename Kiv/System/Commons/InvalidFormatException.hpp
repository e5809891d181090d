#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/CommonException.hpp"
#include "Kiv/System/Commons/ExceptionTypeId.hpp"

#include <memory>

namespace Kiv::System::Commons
{

// A format text that cannot be applied. Its type id has no name in the name table.
class InvalidFormatException : public CommonException
{
public:
    static constexpr const char* defaultMessage = "Invalid format operation occurs with format string '{0}'.";
    static constexpr const char* defaultMessage2 = "Invalid format operation occurs with format string '{0}': {1}.";

    // The message is String::Format(format, args...), also without arguments
    // ("{{" gives "{"); a format error leaves as the root Kiv::Exception of the
    // format-error handler.
    template <class... Args>
        requires(!Kiv::Impl::IsInnerExceptionArgument<Args...>)
    [[gnu::noinline]] explicit InvalidFormatException(const char* format, const Args&... args)
        : CommonException(ExceptionTypeId::InvalidFormat, String::Format(format, args...), 0)
    {
    }

    std::shared_ptr<Kiv::Exception> Clone() const override;
};

} // namespace Kiv::System::Commons
