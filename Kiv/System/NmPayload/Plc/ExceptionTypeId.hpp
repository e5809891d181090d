#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::NmPayload::Plc
{

// The kind of an exception in a task of the PLC program.
enum class ExceptionTypeId : std::uint32_t
{
    None = 0,
    KivException = 1,
    StdException = 2,
    UnknownException = 3,
    Signal = 4,
    Watchdog = 5,
};

const Kiv::EnumDictionary<ExceptionTypeId>& GetEnumDictionary(ExceptionTypeId);
KIV_ENUM_STREAM_OPERATORS(ExceptionTypeId)

// The text up to its first line feed, or all of it.
String GetFirstLine(const String& text);

} // namespace Kiv::System::NmPayload::Plc
