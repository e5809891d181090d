#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/CommonException.hpp"
#include "Kiv/System/Commons/ExceptionTypeId.hpp"

#include <exception>
#include <memory>

namespace Kiv::System::Commons
{

// A standard-library exception carried into the system's exception family (whose
// root does not derive from std::exception).
class StdException : public CommonException
{
public:
    static constexpr const char* defaultMessage = "C++ standard exception occurs of type '{}': {}";

    // The type id: a general code that no other class uses. It has no name in
    // the name table.
    static constexpr ExceptionTypeId typeIdValue = static_cast<ExceptionTypeId>(0x100D);

    // defaultMessage with the readable name of the exception's dynamic type and
    // its what() text. Only the std::exception part is kept.
    explicit StdException(const std::exception& exception);

    // The message is String::Format(format, args...), also without arguments
    // ("{{" gives "{"); a format error leaves as the root Kiv::Exception of the
    // format-error handler. The kept standard exception is a plain std::exception.
    template <class... Args>
        requires(!Kiv::Impl::IsInnerExceptionArgument<Args...>)
    [[gnu::noinline]] explicit StdException(const char* format, const Args&... args)
        : CommonException(typeIdValue, String::Format(format, args...), 0)
    {
    }

    std::shared_ptr<Kiv::Exception> Clone() const override;

    // The kept base part: its what() is that of std::exception itself.
    const std::exception& GetStdException() const noexcept { return stdException; }

private:
    std::exception stdException;
};

} // namespace Kiv::System::Commons
