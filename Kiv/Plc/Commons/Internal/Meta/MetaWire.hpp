#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Rsc/Services/RscCodec.hpp"
#include "Kiv/System/Rsc/Services/RscReader.hpp"
#include "Kiv/System/Rsc/Services/RscWriter.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// The pieces that the meta values share in their remote forms: names in fixed
// buffers, addresses as 4-byte numbers and lists of struct records.
namespace Kiv::Plc::Commons::Internal::Meta
{

// A tagged UTF-8 string with a buffer of capacity bytes, terminator included:
// a longer text fails in the writer before any byte goes out.
void WriteName(Kiv::System::Rsc::Services::RscWriter& writer, const String& text, std::uint32_t capacity);
// The text up to its first zero; capacity is at most 1024.
String ReadName(Kiv::System::Rsc::Services::RscReader& reader, std::uint32_t capacity);

// An address as object type Uint32 and 4 bytes. The wire field stays 4 bytes on
// every target: a 64-bit host sends the low 32 bits as a token, which the peer
// may hand back or compare but never dereference.
void WriteAddressToken(Kiv::System::Rsc::Services::RscWriter& writer, const void* address);
// The number read, widened to an address value that nothing dereferences; an
// object type other than Uint32 fails with InvalidCastException.
const void* ReadAddressToken(Kiv::System::Rsc::Services::RscReader& reader);

// size rounded up to a multiple of alignment (unchanged for alignment 0).
constexpr std::uint32_t RoundUpToAlignment(std::uint32_t size, std::uint32_t alignment) noexcept
{
    return alignment != 0 && size % alignment != 0 ? size + (alignment - size % alignment) : size;
}

// A list of struct records: tag Array, the struct header, the length, then
// each record's fields.
template <class T, class Container>
void WriteStructArray(Kiv::System::Rsc::Services::RscWriter& writer, const Container& elements)
{
    Kiv::System::Rsc::Services::WriteRscArrayHeader<T>(writer, static_cast<std::uint32_t>(elements.size()));
    for (const T& element : elements)
    {
        element.Serialize(writer);
    }
}

// Memory that an announced count may reserve before its elements arrive: the
// count comes from the peer, so the list grows only with elements read, each of
// which the stream must really hold.
constexpr std::size_t MaxReserveBytes = 16 * 1024;

template <class T, class Container>
void ReadStructArray(Kiv::System::Rsc::Services::RscReader& reader, Container& elements)
{
    const std::uint32_t length = Kiv::System::Rsc::Services::ReadRscArrayHeader<T>(reader);
    Container read;
    read.reserve(std::min<std::size_t>(length, std::max<std::size_t>(1, MaxReserveBytes / sizeof(T))));
    for (std::uint32_t i = 0; i < length; ++i)
    {
        T element;
        element.Deserialize(reader);
        read.push_back(std::move(element));
    }
    elements = std::move(read);
}

} // namespace Kiv::Plc::Commons::Internal::Meta
