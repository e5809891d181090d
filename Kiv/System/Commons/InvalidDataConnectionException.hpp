#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ExceptionTypeId.hpp"

#include <memory>

namespace Kiv::System::Commons
{

// A data connection that names something that does not exist.
class InvalidDataConnectionException : public ArgumentException
{
public:
    static constexpr const char* defaultMessage = "Key not found: key = '{0}'";

    // The message is String::Format(format, args...), also without arguments
    // ("{{" gives "{"); a format error leaves as the root Kiv::Exception of the
    // format-error handler.
    template <class... Args>
        requires(!Kiv::Impl::IsInnerExceptionArgument<Args...>)
    [[gnu::noinline]] explicit InvalidDataConnectionException(const char* format, const Args&... args)
        : InvalidDataConnectionException(String::Format(format, args...))
    {
    }

    std::shared_ptr<Kiv::Exception> Clone() const override;

private:
    explicit InvalidDataConnectionException(String&& message);
};

} // namespace Kiv::System::Commons
