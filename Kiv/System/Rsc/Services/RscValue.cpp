#include "Kiv/System/Rsc/Services/RscValue.hpp"

#include "Kiv/System/Commons/NotSupportedException.hpp"
#include "Kiv/System/Rsc/Services/Internal/LittleEndian.hpp"
#include "Kiv/System/Rsc/Services/RemotingReader.hpp"
#include "Kiv/System/Rsc/Services/RemotingWriter.hpp"
#include "Kiv/System/Rsc/Services/RscStringEncoding.hpp"
#include "Kiv/System/Rsc/Services/RscTypeTraits.hpp"

#include <cstring>

namespace Kiv::System::Rsc::Services
{

using Internal::DecodeLittleEndian;
using Internal::EncodeLittleEndian;
using Kiv::System::Commons::NotSupportedException;

namespace
{
// The fixed-width types of the table; Void has width 0.
bool HasFixedWidth(RscType type)
{
    return type == RscType::Void || IsRscPrimitive(type);
}
} // namespace

bool RscValue::IsSupported(RscType type) noexcept
{
    return (HasFixedWidth(type) && GetRscRawSize(type) >= 0) || type == RscType::Struct || type == RscType::String ||
           type == RscType::Array;
}

void RscValue::Read(RemotingReader& reader, RscType type, void* value, std::uint32_t maxStringSize)
{
    auto* memory = static_cast<std::uint8_t*>(value);
    if (HasFixedWidth(type) && GetRscRawSize(type) >= 0)
    {
        const int size = GetRscRawSize(type);
        std::uint8_t bytes[8];
        reader.ReadDataInternal(bytes, static_cast<std::uint32_t>(size));
        switch (size)
        {
        case 0: break;
        case 1: memory[0] = type == RscType::Bool ? static_cast<std::uint8_t>(bytes[0] != 0) : bytes[0]; break;
        case 2: { auto v = DecodeLittleEndian<std::uint16_t>(bytes); std::memcpy(memory, &v, 2); break; }
        case 4: { auto v = DecodeLittleEndian<std::uint32_t>(bytes); std::memcpy(memory, &v, 4); break; }
        default: { auto v = DecodeLittleEndian<std::uint64_t>(bytes); std::memcpy(memory, &v, 8); break; }
        }
        return;
    }
    switch (type)
    {
    case RscType::Struct: return;
    case RscType::String:
        reader.ReadStringInternal(static_cast<char*>(value), maxStringSize, RscStringEncoding::Utf8, false);
        return;
    case RscType::Array:
    {
        std::uint32_t length = reader.ReadArrayLength();
        std::memcpy(memory, &length, sizeof(length));
        return;
    }
    default: throw NotSupportedException("RscType {0} not supported.", type);
    }
}

void RscValue::Write(RemotingWriter& writer, RscType type, const void* value, std::uint32_t maxStringSize)
{
    const auto* memory = static_cast<const std::uint8_t*>(value);
    if (HasFixedWidth(type) && GetRscRawSize(type) >= 0)
    {
        const int size = GetRscRawSize(type);
        std::uint8_t bytes[8];
        switch (size)
        {
        case 0: break;
        case 1: bytes[0] = type == RscType::Bool ? static_cast<std::uint8_t>(memory[0] != 0) : memory[0]; break;
        case 2: { std::uint16_t v; std::memcpy(&v, memory, 2); EncodeLittleEndian(v, bytes); break; }
        case 4: { std::uint32_t v; std::memcpy(&v, memory, 4); EncodeLittleEndian(v, bytes); break; }
        default: { std::uint64_t v; std::memcpy(&v, memory, 8); EncodeLittleEndian(v, bytes); break; }
        }
        writer.WriteDataInternal(bytes, static_cast<std::uint32_t>(size));
        return;
    }
    switch (type)
    {
    case RscType::Struct:
    {
        std::uint32_t fieldCount;
        std::memcpy(&fieldCount, memory, sizeof(fieldCount));
        writer.WriteFieldCount(fieldCount);
        return;
    }
    case RscType::String:
        writer.WriteStringInternal(static_cast<const char*>(value), maxStringSize, RscStringEncoding::Utf8, false);
        return;
    case RscType::Array:
    {
        std::uint32_t length;
        std::memcpy(&length, memory, sizeof(length));
        writer.WriteArrayLength(length);
        return;
    }
    default: throw NotSupportedException("RscType {0} not supported.", type);
    }
}

} // namespace Kiv::System::Rsc::Services
