#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/CommonException.hpp"
#include "Kiv/System/Commons/ExceptionTypeId.hpp"

#include <cstdint>
#include <memory>

namespace Kiv::System::Commons::Io
{

// The base of the failures of files and directories.
class IoException : public CommonException
{
public:
    // The message is String::Format(format, args...), also without arguments
    // ("{{" gives "{"); a format error leaves as the root Kiv::Exception of the
    // format-error handler.
    template <class... Args>
        requires(!Kiv::Impl::IsInnerExceptionArgument<Args...>)
    [[gnu::noinline]] explicit IoException(const char* format, const Args&... args)
        : IoException(String::Format(format, args...))
    {
    }

    std::shared_ptr<Kiv::Exception> Clone() const override;

protected:
    // For the derived classes; framesToSkip is counted from the caller of this
    // constructor.
    IoException(ExceptionTypeId typeId, String&& message, std::int32_t framesToSkip);

private:
    explicit IoException(String&& message);
};

} // namespace Kiv::System::Commons::Io
