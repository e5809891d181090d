#include "Kiv/Plc/Commons/Internal/Meta/MetaWire.hpp"

#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/InvalidCastException.hpp"
#include "Kiv/System/Rsc/Services/Internal/LittleEndian.hpp"
#include "Kiv/System/Rsc/Services/RscStringEncoding.hpp"
#include "Kiv/System/Rsc/Services/RscType.hpp"

#include <array>

namespace Kiv::Plc::Commons::Internal::Meta
{

using namespace Kiv::System::Rsc::Services;

namespace
{
constexpr std::uint32_t MaxNameCapacity = 1024;
}

void WriteName(RscWriter& writer, const String& text, std::uint32_t capacity)
{
    writer.GetRemotingWriter().WriteStringInternal(text.c_str(), capacity, RscStringEncoding::Utf8, true);
}

String ReadName(RscReader& reader, std::uint32_t capacity)
{
    std::array<char, MaxNameCapacity> buffer{};
    if (capacity > buffer.size())
    {
        throw Kiv::System::Commons::ArgumentOutOfRangeException(
            Kiv::System::Commons::ArgumentOutOfRangeException::defaultMessage, "capacity", capacity);
    }
    reader.GetRemotingReader().ReadStringInternal(buffer.data(), capacity, RscStringEncoding::Utf8, true);
    buffer[capacity - 1] = '\0';
    return String(buffer.data());
}

void WriteAddressToken(RscWriter& writer, const void* address)
{
    const auto token = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address));
    std::uint8_t bytes[4];
    Kiv::System::Rsc::Services::Internal::EncodeLittleEndian(token, bytes);
    RemotingWriter& remoting = writer.GetRemotingWriter();
    remoting.WriteObjectType(RscType::Uint32);
    remoting.WriteDataInternal(bytes, sizeof(bytes));
}

const void* ReadAddressToken(RscReader& reader)
{
    RemotingReader& remoting = reader.GetRemotingReader();
    const RscType type = remoting.ReadObjectType();
    if (type != RscType::Uint32)
    {
        throw Kiv::System::Commons::InvalidCastException("Cannot convert UintPtr with type '{0}' to void*", type);
    }
    std::uint8_t bytes[4];
    remoting.ReadDataInternal(bytes, sizeof(bytes));
    const auto token = Kiv::System::Rsc::Services::Internal::DecodeLittleEndian<std::uint32_t>(bytes);
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(token));
}

} // namespace Kiv::Plc::Commons::Internal::Meta
