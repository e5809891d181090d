#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/CommonException.hpp"
#include "Kiv/System/Commons/ExceptionTypeId.hpp"

#include <memory>

namespace Kiv::System::Commons
{

// A configuration that cannot be used.
class InvalidConfigException : public CommonException
{
public:
    static constexpr const char* defaultMessage = "The configuration '{0}' is not valid.";

    // The message is String::Format(format, args...), also without arguments
    // ("{{" gives "{"); a format error leaves as the root Kiv::Exception of the
    // format-error handler.
    template <class... Args>
        requires(!Kiv::Impl::IsInnerExceptionArgument<Args...>)
    [[gnu::noinline]] explicit InvalidConfigException(const char* format, const Args&... args)
        : CommonException(ExceptionTypeId::InvalidConfig, String::Format(format, args...), 0)
    {
    }
    // defaultMessage with configuration as {0}; the inner exception is kept as inner.Clone().
    InvalidConfigException(const String& configuration, const Kiv::Exception& inner);

    std::shared_ptr<Kiv::Exception> Clone() const override;
};

} // namespace Kiv::System::Commons
