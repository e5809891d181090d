#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"

#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/InvalidFormatException.hpp"

namespace Kiv::System::Commons::Diagnostics::Logging::Internal
{

std::string FormatLogMessage(const char* format, fmt::format_args args)
{
    if (format == nullptr)
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "format");
    }
    try
    {
        return fmt::vformat(fmt::string_view(format), args);
    }
    catch (const fmt::format_error& e)
    {
        throw InvalidFormatException(InvalidFormatException::defaultMessage2, format, e.what());
    }
}

void LogFormatFailure(LogAdapter& adapter, const char* reason)
{
    adapter.Log(LogLevel::Error, std::string("Exception occurs during format of log message: ") + reason);
}

} // namespace Kiv::System::Commons::Diagnostics::Logging::Internal
