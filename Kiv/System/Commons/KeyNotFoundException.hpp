#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ExceptionTypeId.hpp"

#include <memory>

namespace Kiv::System::Commons
{

// A key that a map or registry does not hold.
class KeyNotFoundException : public ArgumentException
{
public:
    static constexpr const char* defaultMessage = "Key not found: key = '{0}'";

    // The message is String::Format(format, args...), also without arguments
    // ("{{" gives "{"); a format error leaves as the root Kiv::Exception of the
    // format-error handler.
    template <class... Args>
        requires(!Kiv::Impl::IsInnerExceptionArgument<Args...>)
    [[gnu::noinline]] explicit KeyNotFoundException(const char* format, const Args&... args)
        : KeyNotFoundException(String::Format(format, args...))
    {
    }

    std::shared_ptr<Kiv::Exception> Clone() const override;

private:
    explicit KeyNotFoundException(String&& message);
};

} // namespace Kiv::System::Commons
