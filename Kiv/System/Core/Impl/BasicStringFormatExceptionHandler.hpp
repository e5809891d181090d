#pragma once

namespace Kiv::System::Core::Impl
{

// The one place where a failed String::Format turns into an exception, so that
// every formatted message of the system fails the same way.
class BasicStringFormatExceptionHandler
{
public:
    // Throws Kiv::Exception naming the format text and the formatter's error.
    [[noreturn]] static void Invoke(const char* format, const char* errorText);
};

} // namespace Kiv::System::Core::Impl
