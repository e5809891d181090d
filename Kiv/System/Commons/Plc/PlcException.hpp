#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/CommonException.hpp"
#include "Kiv/System/Commons/ExceptionTypeId.hpp"

#include <cstdint>
#include <memory>

namespace Kiv::System::Commons::Plc
{

// A failure of a user program that the PLC runtime executes, carried through the
// framework. Made by the factories only; the stack trace of the user program,
// delivered as text, can be appended to the message. The native stack trace is
// captured as for every CommonException.
class PlcException : public CommonException
{
public:
    // The program runtime's exception code and the message.
    static constexpr const char* defaultMessage = "Execption '{0}' occured.\r\n{1}";

    // defaultMessage with the code (decimal) and the message; the message is an
    // argument, so braces in it are kept. The native trace starts with this
    // class's own frames.
    static PlcException Create(std::int32_t exceptionCode, const String& message);
    // As Create with message, a line feed and the program's stack trace text.
    // The native trace starts at the caller, further out by framesToSkip frames.
    static PlcException CreateWithStackTrace(std::int32_t exceptionCode, const String& message,
        const String& stackTrace, std::int32_t framesToSkip);

    std::shared_ptr<Kiv::Exception> Clone() const override;

protected:
    // framesToSkip is counted from the caller of this constructor.
    PlcException(ExceptionTypeId typeId, String&& message, std::int32_t framesToSkip);

    // The count that makes a factory's native trace start at the factory's
    // caller, further out by framesToSkip: the factory and two constructors.
    static std::int32_t FactorySkipCount(std::int32_t framesToSkip) noexcept;

    // message, a line feed, stackTrace.
    static String AppendStackTrace(const String& message, const String& stackTrace);

private:
    PlcException(String&& message, std::int32_t framesToSkip);
};

} // namespace Kiv::System::Commons::Plc
