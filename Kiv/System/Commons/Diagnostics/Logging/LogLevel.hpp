#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::Commons::Diagnostics::Logging
{

// The system's own log level scale; a higher value is more verbose. None means
// "inherit the root's level".
enum class LogLevel : std::int32_t
{
    None = 0,
    Off = 1,
    Fatal = 2,
    Error = 3,
    Critical = 4,
    Warning = 5,
    Info = 6,
    Debug = 7,
    Trace = 8,

    Default = Info,
    All = Trace,
};

// Value to name; Default and All share their values with Info and Trace, so
// they are printed as those and cannot be read by name.
const Kiv::EnumDictionary<LogLevel>& GetEnumDictionary(LogLevel);

KIV_ENUM_STREAM_OPERATORS(LogLevel)

} // namespace Kiv::System::Commons::Diagnostics::Logging
