#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"

namespace Kiv::System::Commons::Diagnostics::Logging
{

const Kiv::EnumDictionary<LogLevel>& GetEnumDictionary(LogLevel)
{
    static const Kiv::EnumDictionary<LogLevel> dictionary("",
        {
            {LogLevel::None, "None"},
            {LogLevel::Off, "Off"},
            {LogLevel::Fatal, "Fatal"},
            {LogLevel::Error, "Error"},
            {LogLevel::Critical, "Critical"},
            {LogLevel::Warning, "Warning"},
            {LogLevel::Info, "Info"},
            {LogLevel::Debug, "Debug"},
            {LogLevel::Trace, "Trace"},
            {LogLevel::Default, "Default"},
            {LogLevel::All, "All"},
        });
    return dictionary;
}

} // namespace Kiv::System::Commons::Diagnostics::Logging
