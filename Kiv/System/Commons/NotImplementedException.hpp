#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/CommonException.hpp"
#include "Kiv/System/Commons/ExceptionTypeId.hpp"

#include <memory>

namespace Kiv::System::Commons
{

// An operation that is not implemented.
class NotImplementedException : public CommonException
{
public:
    static constexpr const char* defaultMessage = "The operation '{0}' is not implemented yet.";

    // The message is String::Format(format, args...), also without arguments
    // ("{{" gives "{"); a format error leaves as the root Kiv::Exception of the
    // format-error handler.
    template <class... Args>
        requires(!Kiv::Impl::IsInnerExceptionArgument<Args...>)
    [[gnu::noinline]] explicit NotImplementedException(const char* format, const Args&... args)
        : CommonException(ExceptionTypeId::NotImplemented, String::Format(format, args...), 0)
    {
    }

    std::shared_ptr<Kiv::Exception> Clone() const override;
};

} // namespace Kiv::System::Commons
