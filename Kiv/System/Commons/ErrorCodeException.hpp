#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/CommonException.hpp"
#include "Kiv/System/Commons/ExceptionTypeId.hpp"

#include <cstdint>
#include <memory>

namespace Kiv::System::Commons
{

// A failure that carries an error code. Services derive their exceptions from it
// to carry their own codes, and keep its type id.
class ErrorCodeException : public CommonException
{
public:
    static constexpr const char* defaultMessage = "Exception occurs with error code = {0}";

    // The message is String::Format(format, args...); a format error leaves as
    // the root Kiv::Exception of the format-error handler.
    template <class... Args>
        requires(!Kiv::Impl::IsInnerExceptionArgument<Args...>)
    [[gnu::noinline]] ErrorCodeException(std::int32_t errorCode, const char* format, const Args&... args)
        : CommonException(ExceptionTypeId::ErrorCode, String::Format(format, args...), 0), errorCode(errorCode)
    {
    }
    // The message is taken unchanged.
    ErrorCodeException(std::int32_t errorCode, const String& message);

    std::shared_ptr<Kiv::Exception> Clone() const override;

    std::int32_t GetErrorCode() const noexcept { return errorCode; }

private:
    std::int32_t errorCode;
};

} // namespace Kiv::System::Commons
