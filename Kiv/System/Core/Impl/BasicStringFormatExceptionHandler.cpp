#include "Kiv/System/Core/Impl/BasicStringFormatExceptionHandler.hpp"

#include "Kiv/Exception.hpp"

#include <sstream>

namespace Kiv::System::Core::Impl
{

void BasicStringFormatExceptionHandler::Invoke(const char* format, const char* errorText)
{
    std::ostringstream message;
    message << "Invalid String::Format(..) operation occurs with format string '" << (format != nullptr ? format : "")
            << "': " << (errorText != nullptr ? errorText : "");
    // The message constructor, not the formatting one: the text may hold braces.
    throw Kiv::Exception(String(message.str()));
}

} // namespace Kiv::System::Core::Impl
