#include "Kiv/Plc/Commons/Internal/RscTypeConversion.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <cstdint>
#include <sstream>

namespace Kiv::Plc::Commons::Internal
{

using Kiv::System::Rsc::Services::RscType;

DataType RscTypeConversion::Convert(RscType type)
{
    switch (static_cast<std::uint8_t>(type))
    {
    case 1: return DataType::Void;
    case 2: return DataType::Boolean;
    case 3: return DataType::Char8;
    case 4: return DataType::Int8;
    case 5: return DataType::UInt8;
    case 6: return DataType::Int16;
    case 7: return DataType::UInt16;
    case 8: return DataType::Int32;
    case 9: return DataType::UInt32;
    case 10: return DataType::Int64;
    case 11: return DataType::UInt64;
    case 12: return DataType::Float32;
    case 13: return DataType::Float64;
    case 18: return DataType::Struct;
    case 19: return DataType::String;
    case 20: return DataType::Array;
    case 23: return DataType::DateTime;
    case 37: return DataType::Enum;
    case 41: return DataType::IecTime;
    case 42: return DataType::IecTime64;
    case 43: return DataType::IecDate;
    case 44: return DataType::IecDate64;
    case 45: return DataType::IecDateTime;
    case 46: return DataType::IecDateTime64;
    case 47: return DataType::IecTimeOfDay;
    case 48: return DataType::IecTimeOfDay64;
    case 0:
    case 24:
    case 25:
    case 26:
    case 28:
    case 34:
    case 35:
    case 36:
    case 38:
    case 39:
    case 40:
    {
        std::ostringstream text;
        text << type;
        throw Kiv::System::Commons::InvalidOperationException("Unable to convert {} to DataType.", text.str());
    }
    default:
        return DataType::None;
    }
}

} // namespace Kiv::Plc::Commons::Internal
