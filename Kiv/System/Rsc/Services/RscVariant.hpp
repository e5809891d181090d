#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/DateTime.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidCastException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/NotSupportedException.hpp"
#include "Kiv/System/Rsc/Services/RscArrayInformation.hpp"
#include "Kiv/System/Rsc/Services/RscGuid.hpp"
#include "Kiv/System/Rsc/Services/RscString.hpp"
#include "Kiv/System/Rsc/Services/RscType.hpp"
#include "Kiv/System/Rsc/Services/RscTypeTraits.hpp"
#include "Kiv/System/Rsc/Services/RscVersion.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

namespace Kiv::System::Rsc::Services
{

class RemotingReader;
class RemotingWriter;

// A self-typed value of at most N bytes: the value in inline storage and its
// RscType behind it (None when empty). Elementary values sit at the start of
// the storage in their native form; texts are zero-terminated (at most N - 1
// bytes); a DateTime is its 64-bit binary form; a struct keeps its field count
// and an array its RscArrayInformation at the start. A struct or array variant
// that was read or is being written also keeps the reader or writer that moves
// its elements (RscArrayReader/RscArrayWriter, RscStructReader/RscStructWriter).
template <std::size_t N>
class RscVariant
{
    static_assert(N >= sizeof(RscArrayInformation) && N >= RscGuid::Size && N >= 4 * sizeof(std::uint32_t),
        "an RscVariant holds at least an array information, a GUID and a version");

public:
    static constexpr std::size_t Capacity = N;

    RscVariant() noexcept = default;
    RscVariant(const RscVariant&) = default;
    RscVariant& operator=(const RscVariant&) = default;

    template <RscElementary T>
    RscVariant(T value) noexcept
    {
        SetRaw(GetRscElementaryType<T>(), &value, sizeof(T));
    }
    RscVariant(const char* text) { SetString(text, RscType::String); }
    RscVariant(const String& text) { SetString(text.c_str(), text.size(), RscType::String); }
    template <std::size_t M>
    RscVariant(const RscString<M>& text)
    {
        SetString(text.CStr(), text.GetLength(), RscType::String);
    }
    RscVariant(const DateTime& value) noexcept
    {
        std::uint64_t binary = value.ToBinary();
        SetRaw(RscType::DateTime, &binary, sizeof(binary));
    }
    RscVariant(const RscGuid& value) noexcept { SetRaw(RscType::Guid, value.GetBytes().data(), RscGuid::Size); }
    RscVariant(const RscVersion& value) noexcept
    {
        const std::uint32_t fields[4] = {value.major, value.minor, value.patch, value.build};
        SetRaw(RscType::Version, fields, sizeof(fields));
    }
    RscVariant(const RscArrayInformation& information) noexcept
    {
        SetRaw(RscType::Array, &information, sizeof(information));
    }

    // A text of type String, AnsiString or SecureString; a text of N bytes or
    // more raises ArgumentException.
    static RscVariant CreateString(const char* text, RscType stringType)
    {
        if (stringType != RscType::String && stringType != RscType::AnsiString && stringType != RscType::SecureString)
        {
            throw Kiv::System::Commons::ArgumentException::Create("stringType", stringType, "not a string type");
        }
        RscVariant variant;
        variant.SetString(text, stringType);
        return variant;
    }
    // A struct header with its field count; the fields follow on the wire.
    static RscVariant CreateStruct(std::uint32_t fieldCount) noexcept
    {
        RscVariant variant;
        variant.SetRaw(RscType::Struct, &fieldCount, sizeof(fieldCount));
        return variant;
    }
    // An IEC time or date value: IecTime holds 32 bits, IecTime64, IecDate64,
    // IecDateTime64 and IecTimeOfDay64 hold 64 bits.
    static RscVariant CreateIecValue(RscType type, std::int64_t value)
    {
        RscVariant variant;
        if (type == RscType::IecTime)
        {
            auto narrow = static_cast<std::int32_t>(value);
            if (narrow != value)
            {
                throw Kiv::System::Commons::ArgumentException::Create("value", value, "out of range of IecTime");
            }
            variant.SetRaw(type, &narrow, sizeof(narrow));
        }
        else if (type == RscType::IecTime64 || type == RscType::IecDate64 || type == RscType::IecDateTime64 ||
                 type == RscType::IecTimeOfDay64)
        {
            variant.SetRaw(type, &value, sizeof(value));
        }
        else
        {
            throw Kiv::System::Commons::ArgumentException::Create("type", type, "not a 32- or 64-bit IEC time type");
        }
        return variant;
    }

    RscType GetType() const noexcept { return type; }
    bool IsEmpty() const noexcept { return type == RscType::None; }

    // Copies the value into arg when the variant holds arg's type; in addition
    // IecTime reads as a 32-bit integer and the 64-bit IEC types as a 64-bit
    // integer. Any other combination raises InvalidCastException.
    template <RscElementary T>
    void CopyTo(T& arg) const
    {
        constexpr RscType requested = GetRscElementaryType<T>();
        bool allowed = type == requested || (requested == RscType::Int32 && type == RscType::IecTime) ||
                       (requested == RscType::Int64 &&
                           (type == RscType::IecTime64 || type == RscType::IecDate64 ||
                               type == RscType::IecDateTime64 || type == RscType::IecTimeOfDay64));
        if (!allowed)
        {
            ThrowCopyMismatch(requested);
        }
        if constexpr (std::is_same_v<T, bool>)
        {
            arg = value[0] != 0;
        }
        else
        {
            std::memcpy(&arg, value, sizeof(T));
        }
    }
    void CopyTo(DateTime& arg) const
    {
        CheckCopy(RscType::DateTime);
        arg = DateTime::FromBinary(ReadWord<std::uint64_t>());
    }
    void CopyTo(RscGuid& arg) const
    {
        CheckCopy(RscType::Guid);
        std::memcpy(arg.GetBytes().data(), value, RscGuid::Size);
    }
    void CopyTo(RscVersion& arg) const
    {
        CheckCopy(RscType::Version);
        std::uint32_t fields[4];
        std::memcpy(fields, value, sizeof(fields));
        arg = RscVersion(fields[0], fields[1], fields[2], fields[3]);
    }
    void CopyTo(String& arg) const { arg = String(GetChars()); }
    template <std::size_t M>
    void CopyTo(RscString<M>& arg) const
    {
        arg = GetChars();
    }

    template <class T>
    T GetValue() const
    {
        T result{};
        CopyTo(result);
        return result;
    }

    // The text of a String, AnsiString or SecureString variant; other types
    // raise InvalidCastException.
    const char* GetChars() const
    {
        if (type != RscType::String && type != RscType::AnsiString && type != RscType::SecureString)
        {
            throw Kiv::System::Commons::InvalidCastException(
                "Cannot convert to string: RscVariant is of type {0}", type);
        }
        return reinterpret_cast<const char*>(value);
    }

    const RscArrayInformation& GetArrayInformation() const
    {
        if (type != RscType::Array)
        {
            throw Kiv::System::Commons::InvalidOperationException("RscVariant doesn't contain array information");
        }
        return *std::launder(reinterpret_cast<const RscArrayInformation*>(value));
    }
    RscArrayInformation& GetArrayInformation()
    {
        return const_cast<RscArrayInformation&>(static_cast<const RscVariant&>(*this).GetArrayInformation());
    }
    std::uint32_t GetFieldCount() const
    {
        if (type != RscType::Struct)
        {
            throw Kiv::System::Commons::InvalidOperationException("RscVariant doesn't contain struct information");
        }
        return ReadWord<std::uint32_t>();
    }

    // The value as text: empty for None, End and Void; "true"/"false"; decimal
    // integers (Char as unsigned 16-bit, the IEC types as signed); "%f" for
    // reals; the text of string types; ISO 8601 for DateTime; the text forms of
    // version and GUID. Other types raise NotSupportedException.
    String ToString() const
    {
        switch (type)
        {
        case RscType::None:
        case RscType::End:
        case RscType::Void: return String();
        case RscType::Bool: return String(value[0] != 0 ? "true" : "false");
        case RscType::Char: return String::Format("{}", ReadWord<std::uint16_t>());
        case RscType::Int8: return String::Format("{}", ReadWord<std::int8_t>());
        case RscType::Uint8: return String::Format("{}", ReadWord<std::uint8_t>());
        case RscType::Int16: return String::Format("{}", ReadWord<std::int16_t>());
        case RscType::Uint16: return String::Format("{}", ReadWord<std::uint16_t>());
        case RscType::Int32:
        case RscType::IecTime: return String::Format("{}", ReadWord<std::int32_t>());
        case RscType::Uint32: return String::Format("{}", ReadWord<std::uint32_t>());
        case RscType::Int64:
        case RscType::IecTime64:
        case RscType::IecDate64:
        case RscType::IecDateTime64:
        case RscType::IecTimeOfDay64: return String::Format("{}", ReadWord<std::int64_t>());
        case RscType::Uint64: return String::Format("{}", ReadWord<std::uint64_t>());
        case RscType::Real32: return String::Format("{:f}", ReadWord<float>());
        case RscType::Real64: return String::Format("{:f}", ReadWord<double>());
        case RscType::String:
        case RscType::AnsiString:
        case RscType::SecureString: return String(reinterpret_cast<const char*>(value));
        case RscType::DateTime: return DateTime::FromBinary(ReadWord<std::uint64_t>()).ToIso8601String();
        case RscType::Version: return GetValue<RscVersion>().ToString();
        case RscType::Guid: return GetValue<RscGuid>().ToString();
        default:
            throw Kiv::System::Commons::NotSupportedException(
                "RscVariant::ToString() not supported for type '{0}'", type);
        }
    }

    // The storage, for the marshalling code.
    // As assigning a default variant, without making one (N bytes) first.
    void Clear() noexcept
    {
        std::memset(value, 0, N);
        type = RscType::None;
        reader = nullptr;
        writer = nullptr;
    }
    const std::uint8_t* GetDataAddress() const noexcept { return value; }
    std::uint8_t* GetDataAddress() noexcept { return value; }
    // Sets the type byte of a value that the marshalling code has put into the storage.
    void SetType(RscType newType) noexcept { type = newType; }

    // The reader or writer that moves the elements or fields of a struct or
    // array variant; null when there is none.
    RemotingReader* GetReader() const noexcept { return reader; }
    void SetReader(RemotingReader* newReader) const noexcept { reader = newReader; }
    RemotingWriter* GetWriter() const noexcept { return writer; }
    void SetWriter(RemotingWriter* newWriter) const noexcept { writer = newWriter; }

private:
    template <class W>
    W ReadWord() const noexcept
    {
        W word;
        std::memcpy(&word, value, sizeof(W));
        return word;
    }
    void SetRaw(RscType newType, const void* data, std::size_t size) noexcept
    {
        std::memcpy(value, data, size);
        type = newType;
    }
    void SetString(const char* text, RscType stringType)
    {
        if (text == nullptr)
        {
            text = "";
        }
        SetString(text, std::strlen(text), stringType);
    }
    void SetString(const char* text, std::size_t length, RscType stringType)
    {
        if (length >= N)
        {
            throw Kiv::System::Commons::ArgumentException(
                "Cannot copy string: argument string length {} exceeds MaxStringSize {}", length, N);
        }
        std::memcpy(value, text, length);
        value[length] = 0;
        type = stringType;
    }
    void CheckCopy(RscType requested) const
    {
        if (type != requested)
        {
            ThrowCopyMismatch(requested);
        }
    }
    [[noreturn]] void ThrowCopyMismatch(RscType requested) const
    {
        throw Kiv::System::Commons::InvalidCastException(
            "Cannot copy value to argument: RscVariant contains data type {0} but arg is of type {1}", type,
            requested);
    }

    alignas(8) std::uint8_t value[N] = {};
    RscType type = RscType::None;
    mutable RemotingReader* reader = nullptr;
    mutable RemotingWriter* writer = nullptr;
};

} // namespace Kiv::System::Rsc::Services
