#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Plc/PlcException.hpp"

#include <cstdint>
#include <memory>

namespace Kiv::System::Commons::Plc
{

// A string operation of the user program that failed.
class StringException : public PlcException
{
public:
    // The message is taken unchanged (not formatted). The native trace starts
    // at the caller.
    static StringException Create(const String& message);
    // The message, a line feed and the program's stack trace text, unchanged.
    // The native trace starts at the caller, further out by framesToSkip frames.
    static StringException CreateWithStackTrace(const String& message, const String& stackTrace,
        std::int32_t framesToSkip);

    std::shared_ptr<Kiv::Exception> Clone() const override;

private:
    StringException(String&& message, std::int32_t framesToSkip);
};

} // namespace Kiv::System::Commons::Plc
