#pragma once

#include "Kiv/System/Rsc/Services/RscType.hpp"

#include <cstdint>

namespace Kiv::System::Rsc::Services
{

class RemotingReader;
class RemotingWriter;

// The raw (untagged) form of one value of a given type, as elements of arrays
// of elementary types and of objects travel. The memory holds the value in its
// host form: integers and reals in their width, Bool as one byte, DateTime and
// the 64-bit IEC types as 64-bit words, a String as a buffer of maxStringSize
// bytes, a Struct's field count and an Array's length in the first 32-bit word.
class RscValue
{
public:
    // Reads the raw form into value. A type without a raw form raises
    // NotSupportedException "RscType {0} not supported." without consuming a byte.
    static void Read(RemotingReader& reader, RscType type, void* value, std::uint32_t maxStringSize);
    // Writes the raw form of value; unsupported types raise as Read, before any byte.
    static void Write(RemotingWriter& writer, RscType type, const void* value, std::uint32_t maxStringSize);
    // Whether the type has a raw form (Void, the fixed-width types, Struct, String, Array).
    static bool IsSupported(RscType type) noexcept;
};

} // namespace Kiv::System::Rsc::Services
