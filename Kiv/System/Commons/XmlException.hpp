#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/CommonException.hpp"
#include "Kiv/System/Commons/ExceptionTypeId.hpp"

#include <memory>

namespace Kiv::System::Commons
{

// An XML document that cannot be read; fileLineMessage takes the message, the
// document's name and the line.
class XmlException : public CommonException
{
public:
    static constexpr const char* defaultMessage = "Xml parsing exception";
    static constexpr const char* fileLineMessage = "{0} ({1}:{2})";

    // The message is String::Format(format, args...), also without arguments
    // ("{{" gives "{"); a format error leaves as the root Kiv::Exception of the
    // format-error handler.
    template <class... Args>
        requires(!Kiv::Impl::IsInnerExceptionArgument<Args...>)
    [[gnu::noinline]] explicit XmlException(const char* format, const Args&... args)
        : CommonException(ExceptionTypeId::Xml, String::Format(format, args...), 0)
    {
    }
    // The message taken as it is; the inner exception is kept as inner.Clone().
    XmlException(const String& message, const Kiv::Exception& inner);

    std::shared_ptr<Kiv::Exception> Clone() const override;
};

} // namespace Kiv::System::Commons
