#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/CommonException.hpp"
#include "Kiv/System/Commons/ExceptionTypeId.hpp"

#include <memory>

namespace Kiv::System::Commons
{

// An XML document that does not match its schema.
class XmlValidationException : public CommonException
{
public:
    static constexpr const char* defaultMessage = "Xml validation exception";

    // The message is String::Format(format, args...), also without arguments
    // ("{{" gives "{"); a format error leaves as the root Kiv::Exception of the
    // format-error handler.
    template <class... Args>
        requires(!Kiv::Impl::IsInnerExceptionArgument<Args...>)
    [[gnu::noinline]] explicit XmlValidationException(const char* format, const Args&... args)
        : CommonException(ExceptionTypeId::XmlValidation, String::Format(format, args...), 0)
    {
    }

    std::shared_ptr<Kiv::Exception> Clone() const override;
};

} // namespace Kiv::System::Commons
