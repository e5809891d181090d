#include "Kiv/System/Rsc/Services/RscType.hpp"

#include <istream>
#include <ostream>

namespace Kiv::System::Rsc::Services
{

const Kiv::EnumDictionary<RscType>& GetEnumDictionary(RscType)
{
    static const Kiv::EnumDictionary<RscType> dictionary("",
        {
            {RscType::None, "None"},
            {RscType::End, "End"},
            {RscType::Void, "Void"},
            {RscType::Bool, "Bool"},
            {RscType::Char, "Char"},
            {RscType::Int8, "Int8"},
            {RscType::Uint8, "Uint8"},
            {RscType::Int16, "Int16"},
            {RscType::Uint16, "Uint16"},
            {RscType::Int32, "Int32"},
            {RscType::Uint32, "Uint32"},
            {RscType::Int64, "Int64"},
            {RscType::Uint64, "Uint64"},
            {RscType::Real32, "Real32"},
            {RscType::Real64, "Real64"},
            {RscType::String, "String"},
            {RscType::Utf8String, "Utf8String"},
            {RscType::AnsiString, "AnsiString"},
            {RscType::Utf16String, "Utf16String"},
            {RscType::Struct, "Struct"},
            {RscType::Array, "Array"},
            {RscType::DateTime, "DateTime"},
            {RscType::Version, "Version"},
            {RscType::Guid, "Guid"},
            {RscType::Object, "Object"},
            {RscType::Stream, "Stream"},
            {RscType::Enumerator, "Enumerator"},
            {RscType::SecureString, "SecureString"},
            {RscType::SecurityToken, "SecurityToken"},
            {RscType::Exception, "Exception"},
            {RscType::IecTime, "IecTime"},
            {RscType::IecTime64, "IecTime64"},
            {RscType::IecDate, "IecDate"},
            {RscType::IecDate64, "IecDate64"},
            {RscType::IecDateTime, "IecDateTime"},
            {RscType::IecDateTime64, "IecDateTime64"},
            {RscType::IecTimeOfDay, "IecTimeOfDay"},
            {RscType::IecTimeOfDay64, "IecTimeOfDay64"},
        });
    return dictionary;
}

std::ostream& operator<<(std::ostream& os, RscType value)
{
    return Kiv::WriteEnumString(os, value);
}

std::istream& operator>>(std::istream& is, RscType& value)
{
    return Kiv::ReadEnumString(is, value);
}

} // namespace Kiv::System::Rsc::Services
