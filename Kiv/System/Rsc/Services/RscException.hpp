#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/CommonException.hpp"
#include "Kiv/System/Rsc/Services/RscErrors.hpp"

#include <cstdint>
#include <memory>

namespace Kiv::System::Rsc::Services
{

// How a failed remote call reaches its caller (transport failure, error answer
// of the server, exception of the implementation), and how an implementation
// answers a call with a code of its own. Type code 0x5000.
class RscException : public Kiv::System::Commons::CommonException
{
public:
    // "Internal error in service method occurs."
    static const String DefaultMessage;

    // The message as it is (texts from the wire are never formatted).
    [[gnu::noinline]] RscException(RscErrors errorCode, const String& message);
    // The message is String::Format(format) without arguments ("{{" gives "{").
    [[gnu::noinline]] RscException(RscErrors errorCode, const char* format);

    // The message of the given exception, that exception (cloned) as the inner
    // exception, a stack trace of the caller.
    [[gnu::noinline]] static RscException Create(const Kiv::Exception& exception, RscErrors errorCode);

    // Same message, inner exception shared, own copy of the stack trace.
    std::shared_ptr<Kiv::Exception> Clone() const override;

    // "(RscError 0X........): " followed by the text of CommonException::Format.
    String Format(std::int32_t indentLevel, bool includeStackTrace) const override;

    RscErrors GetErrorCode() const noexcept { return errorCode; }

private:
    RscException(RscErrors errorCode, const String& message, const Kiv::Exception& inner);

    RscErrors errorCode;
};

} // namespace Kiv::System::Rsc::Services
