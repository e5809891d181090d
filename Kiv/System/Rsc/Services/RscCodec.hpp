#pragma once

#include "Kiv/DateTime.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/NotSupportedException.hpp"
#include "Kiv/System/Rsc/Services/IRscSerializable.hpp"
#include "Kiv/System/Rsc/Services/Internal/LittleEndian.hpp"
#include "Kiv/System/Rsc/Services/RemotingReader.hpp"
#include "Kiv/System/Rsc/Services/RemotingWriter.hpp"
#include "Kiv/System/Rsc/Services/RscGuid.hpp"
#include "Kiv/System/Rsc/Services/RscReader.hpp"
#include "Kiv/System/Rsc/Services/RscString.hpp"
#include "Kiv/System/Rsc/Services/RscStringEncoding.hpp"
#include "Kiv/System/Rsc/Services/RscType.hpp"
#include "Kiv/System/Rsc/Services/RscTypeTraits.hpp"
#include "Kiv/System/Rsc/Services/RscVariant.hpp"
#include "Kiv/System/Rsc/Services/RscVersion.hpp"
#include "Kiv/System/Rsc/Services/RscWriter.hpp"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

// One codec per type of the parameters of remote services: generated proxies
// and stubs only put calls in order (writer.Write(value), reader.Read(value)),
// every byte form lives here. Each codec gives
//   Type                the RscType of the value (its tag; for elements of
//                       arrays and enumerators the element type),
//   GetFieldCount()     the fields of a struct (0 for other types),
//   Write / Read        the value as a parameter (tagged where tagging is on),
//   WriteElement /      the body of the value as an element of an array or an
//   ReadElement         enumerator (raw values, untagged strings, struct fields
//                       without their header, object forms).

namespace Kiv::System::Rsc::Services
{

template <class T>
struct RscCodec;

// Bool, Char (char16_t), integers of 8 to 64 bits, float and double: the tag
// and the raw little-endian value.
template <class T>
    requires RscElementary<T>
struct RscCodec<T>
{
    static constexpr RscType Type = GetRscElementaryType<T>();
    static constexpr std::uint32_t GetFieldCount() noexcept { return 0; }

    static void Write(RscWriter& writer, const T& value)
    {
        writer.GetRemotingWriter().WriteTag(Type);
        WriteElement(writer, value);
    }
    static void Read(RscReader& reader, T& value)
    {
        reader.GetRemotingReader().ReadTag(Type);
        ReadElement(reader, value);
    }
    static void WriteElement(RscWriter& writer, const T& value)
    {
        std::uint8_t bytes[sizeof(T)];
        if constexpr (std::is_same_v<T, bool>)
        {
            bytes[0] = value ? 1 : 0;
        }
        else
        {
            Internal::EncodeLittleEndian(value, bytes);
        }
        writer.GetRemotingWriter().WriteDataInternal(bytes, sizeof(T));
    }
    static void ReadElement(RscReader& reader, T& value)
    {
        std::uint8_t bytes[sizeof(T)];
        reader.GetRemotingReader().ReadDataInternal(bytes, sizeof(T));
        if constexpr (std::is_same_v<T, bool>)
        {
            // Any byte but 0 is true; a bool never holds another bit pattern.
            value = bytes[0] != 0;
        }
        else
        {
            value = Internal::DecodeLittleEndian<T>(bytes);
        }
    }
};

// Enumerations travel as their underlying integer type.
template <class E>
    requires std::is_enum_v<E>
struct RscCodec<E>
{
    using Underlying = std::underlying_type_t<E>;
    using Base = RscCodec<Underlying>;
    static constexpr RscType Type = Base::Type;
    static constexpr std::uint32_t GetFieldCount() noexcept { return 0; }

    static void Write(RscWriter& writer, const E& value) { Base::Write(writer, static_cast<Underlying>(value)); }
    static void Read(RscReader& reader, E& value)
    {
        Underlying raw{};
        Base::Read(reader, raw);
        value = static_cast<E>(raw);
    }
    static void WriteElement(RscWriter& writer, const E& value)
    {
        Base::WriteElement(writer, static_cast<Underlying>(value));
    }
    static void ReadElement(RscReader& reader, E& value)
    {
        Underlying raw{};
        Base::ReadElement(reader, raw);
        value = static_cast<E>(raw);
    }
};

// Tag 23 and the 64-bit binary form; the unspecified kind is refused before
// any byte is written.
template <>
struct RscCodec<DateTime>
{
    static constexpr RscType Type = RscType::DateTime;
    static constexpr std::uint32_t GetFieldCount() noexcept { return 0; }

    static void Write(RscWriter& writer, const DateTime& value)
    {
        CheckKind(value);
        writer.GetRemotingWriter().WriteTag(Type);
        writer.GetRemotingWriter().WriteDateTime(value);
    }
    static void Read(RscReader& reader, DateTime& value)
    {
        reader.GetRemotingReader().ReadTag(Type);
        value = reader.GetRemotingReader().ReadDateTime();
    }
    static void WriteElement(RscWriter& writer, const DateTime& value)
    {
        CheckKind(value);
        writer.GetRemotingWriter().WriteDateTime(value);
    }
    static void ReadElement(RscReader& reader, DateTime& value) { value = reader.GetRemotingReader().ReadDateTime(); }

private:
    static void CheckKind(const DateTime& value)
    {
        if (value.GetKind() == DateTimeKind::Unspecified)
        {
            throw Kiv::System::Commons::NotSupportedException("DateTimeKind Unspecified not supported.");
        }
    }
};

// Tagged UTF-8 text of capacity N; as an element the untagged form.
template <std::size_t N>
struct RscCodec<RscString<N>>
{
    static constexpr RscType Type = RscType::String;
    static constexpr std::uint32_t GetFieldCount() noexcept { return 0; }

    static void Write(RscWriter& writer, const RscString<N>& value)
    {
        writer.GetRemotingWriter().WriteStringInternal(value.CStr(), N, RscStringEncoding::Utf8, true);
    }
    static void Read(RscReader& reader, RscString<N>& value)
    {
        reader.GetRemotingReader().ReadStringInternal(value.GetBuffer(), N, RscStringEncoding::Utf8, true);
    }
    static void WriteElement(RscWriter& writer, const RscString<N>& value)
    {
        writer.GetRemotingWriter().WriteStringInternal(value.CStr(), N, RscStringEncoding::Utf8, false);
    }
    static void ReadElement(RscReader& reader, RscString<N>& value)
    {
        reader.GetRemotingReader().ReadStringInternal(value.GetBuffer(), N, RscStringEncoding::Utf8, false);
    }
};

// The object form, as a parameter and as an element alike.
template <std::size_t N>
struct RscCodec<RscVariant<N>>
{
    static constexpr RscType Type = RscType::Object;
    static constexpr std::uint32_t GetFieldCount() noexcept { return 0; }

    static void Write(RscWriter& writer, const RscVariant<N>& value) { writer.GetRemotingWriter().WriteObject(value); }
    static void Read(RscReader& reader, RscVariant<N>& value) { reader.GetRemotingReader().ReadObject(value); }
    static void WriteElement(RscWriter& writer, const RscVariant<N>& value) { Write(writer, value); }
    static void ReadElement(RscReader& reader, RscVariant<N>& value) { Read(reader, value); }
    // Into a variant made just now (empty already): no second clearing of its storage.
    static void ReadNewElement(RscReader& reader, RscVariant<N>& value)
    {
        reader.GetRemotingReader().ReadObject(value, false);
    }
};

// Tag 25 and the 16 bytes.
template <>
struct RscCodec<RscGuid>
{
    static constexpr RscType Type = RscType::Guid;
    static constexpr std::uint32_t GetFieldCount() noexcept { return 0; }

    static void Write(RscWriter& writer, const RscGuid& value)
    {
        writer.GetRemotingWriter().WriteTag(Type);
        value.Write(writer);
    }
    static void Read(RscReader& reader, RscGuid& value)
    {
        reader.GetRemotingReader().ReadTag(Type);
        value.Read(reader);
    }
    static void WriteElement(RscWriter& writer, const RscGuid& value) { value.Write(writer); }
    static void ReadElement(RscReader& reader, RscGuid& value) { value.Read(reader); }
};

// Tag 24 and the four 32-bit values.
template <>
struct RscCodec<RscVersion>
{
    static constexpr RscType Type = RscType::Version;
    static constexpr std::uint32_t GetFieldCount() noexcept { return 0; }

    static void Write(RscWriter& writer, const RscVersion& value)
    {
        writer.GetRemotingWriter().WriteTag(Type);
        value.Write(writer);
    }
    static void Read(RscReader& reader, RscVersion& value)
    {
        reader.GetRemotingReader().ReadTag(Type);
        value.Read(reader);
    }
    static void WriteElement(RscWriter& writer, const RscVersion& value) { value.Write(writer); }
    static void ReadElement(RscReader& reader, RscVersion& value) { value.Read(reader); }
};

// A struct: its header (tag 18 and the field count, with data tagging) and its
// fields; as an element only the fields (the array header carries the count).
template <class T>
    requires std::derived_from<T, IRscSerializable>
struct RscCodec<T>
{
    static constexpr RscType Type = RscType::Struct;
    static constexpr std::uint32_t GetFieldCount() noexcept { return T::GetFieldCount(); }

    static void Write(RscWriter& writer, const T& value)
    {
        writer.GetRemotingWriter().WriteBeginStruct(GetFieldCount());
        value.Serialize(writer);
    }
    static void Read(RscReader& reader, T& value)
    {
        reader.GetRemotingReader().ReadBeginStruct(GetFieldCount());
        value.Deserialize(reader);
    }
    static void WriteElement(RscWriter& writer, const T& value) { value.Serialize(writer); }
    static void ReadElement(RscReader& reader, T& value) { value.Deserialize(reader); }
};

// The header of an array (and of an array enumerator) of elements of type T:
// tag 20, the element tag (struct elements: the struct header), the length.
template <class T>
void WriteRscArrayHeader(RscWriter& writer, std::uint32_t length)
{
    RemotingWriter& remoting = writer.GetRemotingWriter();
    if constexpr (RscCodec<T>::Type == RscType::Struct)
    {
        remoting.WriteTag(RscType::Array);
        remoting.WriteBeginStruct(RscCodec<T>::GetFieldCount());
        remoting.WriteArrayLength(length);
    }
    else
    {
        remoting.WriteArrayTag(RscCodec<T>::Type, length);
    }
}

template <class T>
std::uint32_t ReadRscArrayHeader(RscReader& reader)
{
    RemotingReader& remoting = reader.GetRemotingReader();
    std::uint32_t length = 0;
    if constexpr (RscCodec<T>::Type == RscType::Struct)
    {
        remoting.ReadTag(RscType::Array);
        remoting.ReadBeginStruct(RscCodec<T>::GetFieldCount());
        length = remoting.ReadArrayLength();
    }
    else
    {
        remoting.ReadArrayTag(RscCodec<T>::Type, length);
    }
    return length;
}

// A vector: the array header, then each element's body. On reading, the vector
// is emptied and grows as elements arrive: the announced length comes from
// the peer, so it reserves no more than a bounded amount up front, and each
// element counts against the request's allocation bound.
template <class T, class Allocator>
struct RscCodec<std::vector<T, Allocator>>
{
    // Memory that an announced length may reserve before its elements arrive.
    static constexpr std::size_t MaxReserveBytes = 64 * 1024;

    static constexpr RscType Type = RscType::Array;
    static constexpr std::uint32_t GetFieldCount() noexcept { return 0; }

    static void Write(RscWriter& writer, const std::vector<T, Allocator>& value)
    {
        if (value.size() > std::numeric_limits<std::uint32_t>::max())
        {
            throw Kiv::System::Commons::ArgumentOutOfRangeException(
                Kiv::System::Commons::ArgumentOutOfRangeException::defaultMessage, "value.size()", value.size());
        }
        WriteRscArrayHeader<T>(writer, static_cast<std::uint32_t>(value.size()));
        for (const auto& element : value)
        {
            RscCodec<T>::WriteElement(writer, element);
        }
    }
    static void Read(RscReader& reader, std::vector<T, Allocator>& value)
    {
        const std::uint32_t length = ReadRscArrayHeader<T>(reader);
        value.clear();
        value.reserve(std::min<std::size_t>(length, GetReserveLimit()));
        for (std::uint32_t i = 0; i < length; ++i)
        {
            // Counted as the element arrives: its bytes on the wire may be
            // far fewer than its size here.
            reader.GetRemotingReader().ChargeAllocation(sizeof(T));
            // Read in place (a variant is over 500 bytes); an element that
            // failed to arrive whole leaves the vector again.
            if constexpr (std::is_same_v<T, bool>)
            {
                bool element = false;
                RscCodec<T>::ReadElement(reader, element);
                value.push_back(element);
            }
            else
            {
                T& element = value.emplace_back();
                try
                {
                    if constexpr (requires { RscCodec<T>::ReadNewElement(reader, element); })
                    {
                        RscCodec<T>::ReadNewElement(reader, element);
                    }
                    else
                    {
                        RscCodec<T>::ReadElement(reader, element);
                    }
                }
                catch (...)
                {
                    value.pop_back();
                    throw;
                }
            }
        }
    }

    static constexpr std::size_t GetReserveLimit() noexcept
    {
        return std::max<std::size_t>(1, MaxReserveBytes / sizeof(T));
    }
};

} // namespace Kiv::System::Rsc::Services
