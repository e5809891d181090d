#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/CommonException.hpp"
#include "Kiv/System/Commons/ExceptionTypeId.hpp"

#include <memory>

namespace Kiv::System::Commons
{

// A JSON document that cannot be read or written; fileLineMessage appends the
// location. Its type id has no name in the name table.
class JsonException : public CommonException
{
public:
    static constexpr const char* defaultMessage = "Json parsing exception";
    static constexpr const char* fileLineMessage = "{0} ({1})";

    // The message is String::Format(format, args...), also without arguments
    // ("{{" gives "{"); a format error leaves as the root Kiv::Exception of the
    // format-error handler.
    template <class... Args>
        requires(!Kiv::Impl::IsInnerExceptionArgument<Args...>)
    [[gnu::noinline]] explicit JsonException(const char* format, const Args&... args)
        : CommonException(ExceptionTypeId::Json, String::Format(format, args...), 0)
    {
    }
    // As above, with inner.Clone() as the inner exception. The inner exception
    // comes first so that it cannot be taken for a format argument.
    template <class... Args>
    [[gnu::noinline]] JsonException(const Kiv::Exception& inner, const char* format, const Args&... args)
        : CommonException(ExceptionTypeId::Json, String::Format(format, args...), inner, 0)
    {
    }

    std::shared_ptr<Kiv::Exception> Clone() const override;
};

} // namespace Kiv::System::Commons
