#include "Kiv/System/Rsc/Services/RemotingWriter.hpp"

#include "CommonRemoting/BinaryWriter2.hpp"
#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/NotSupportedException.hpp"
#include "Kiv/System/Rsc/Services/Internal/ClientAbortTrap.hpp"
#include "Kiv/System/Rsc/Services/Internal/LittleEndian.hpp"
#include "Kiv/System/Rsc/Services/Internal/TransferBlocks.hpp"
#include "Kiv/System/Rsc/Services/RscErrors.hpp"

#include <algorithm>
#include <cstring>

namespace Kiv::System::Rsc::Services
{

using Internal::ClientAbortTrap;
using Internal::EncodeLittleEndian;
using Internal::TransferInBlocks;
using Kiv::System::Commons::ArgumentNullException;
using Kiv::System::Commons::ArgumentOutOfRangeException;
using Kiv::System::Commons::NotSupportedException;

namespace
{
constexpr std::uint8_t Byte(RscType type)
{
    return static_cast<std::uint8_t>(type);
}

bool IsValidEncoding(RscStringEncoding e)
{
    return e == RscStringEncoding::Ansi || e == RscStringEncoding::Utf8 || e == RscStringEncoding::Utf16;
}

// Units before the terminating zero, looking at no more than limit units.
std::size_t Utf16Length(const std::uint16_t* units, std::size_t limit)
{
    std::size_t n = 0;
    while (n < limit && units[n] != 0)
    {
        ++n;
    }
    return n;
}

std::uint32_t CheckedCount16(std::uint32_t n, const char* name)
{
    if (n > 0xFFFF)
    {
        throw ArgumentOutOfRangeException(ArgumentOutOfRangeException::defaultMessage, name, n);
    }
    return n;
}
} // namespace

RemotingWriter::RemotingWriter(
    CommonRemoting::BinaryWriter2& writer, RscWriter& rscWriter, RscClientContext* clientContext)
    : writer(writer), rscWriter(rscWriter), clientContext(clientContext)
{
}

bool RemotingWriter::HasDataTagging() const
{
    return writer.HasDataTagging();
}

int RemotingWriter::GetProtocolVersion() const
{
    return writer.GetVersion();
}

void RemotingWriter::WriteTag(RscType t)
{
    ClientAbortTrap::Run(clientContext, [&] { writer.WriteTag(Byte(t)); });
}

void RemotingWriter::WriteDataInternal(const std::uint8_t* data, std::uint32_t n)
{
    if (n > 0 && data == nullptr)
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "data");
    }
    ClientAbortTrap::Run(clientContext, [&] {
        TransferInBlocks(n, [&](std::uint32_t offset, std::int32_t block) { writer.Write(data + offset, block); });
    });
}

void RemotingWriter::WriteObjectType(RscType t)
{
    std::uint8_t byte = Byte(t);
    WriteDataInternal(&byte, 1);
}

void RemotingWriter::WriteEnumeratorTag(RscType t)
{
    WriteObjectType(t);
}

void RemotingWriter::WriteFieldCount(std::uint32_t n)
{
    CheckedCount16(n, "fieldCount");
    ClientAbortTrap::Run(clientContext, [&] { writer.WriteUint16(static_cast<std::uint16_t>(n), true); });
}

void RemotingWriter::WriteStringLength(std::uint32_t n)
{
    CheckedCount16(n, "length");
    ClientAbortTrap::Run(clientContext, [&] { writer.WriteUint16(static_cast<std::uint16_t>(n), true); });
}

void RemotingWriter::WriteStringEncoding(RscStringEncoding e)
{
    std::uint8_t byte = static_cast<std::uint8_t>(e);
    WriteDataInternal(&byte, 1);
}

void RemotingWriter::WriteBeginStruct(std::uint32_t fieldCount)
{
    CheckedCount16(fieldCount, "fieldCount");
    ClientAbortTrap::Run(clientContext, [&] {
        if (writer.HasDataTagging())
        {
            writer.WriteTag(Byte(RscType::Struct));
            writer.WriteUint16(static_cast<std::uint16_t>(fieldCount), true);
        }
    });
}

void RemotingWriter::WriteArrayLength(std::uint32_t n)
{
    ClientAbortTrap::Run(clientContext, [&] { writer.WriteArrayLength(n); });
}

void RemotingWriter::WriteArrayTag(RscType t, std::uint32_t n)
{
    ClientAbortTrap::Run(clientContext, [&] {
        writer.WriteTag(Byte(RscType::Array));
        writer.WriteTag(Byte(t));
        writer.WriteArrayLength(n);
    });
}

void RemotingWriter::WriteArrayInformation(const RscArrayInformation& information)
{
    if (information.elementType == RscType::Struct)
    {
        CheckedCount16(information.fieldCount, "fieldCount");
    }
    ClientAbortTrap::Run(clientContext, [&] {
        const std::uint8_t array = Byte(RscType::Array);
        for (std::uint32_t i = 0; i < information.dimensions; ++i)
        {
            writer.Write(&array, 1);
        }
        if (information.elementType == RscType::Struct)
        {
            if (writer.HasDataTagging())
            {
                writer.WriteTag(Byte(RscType::Struct));
                writer.WriteUint16(static_cast<std::uint16_t>(information.fieldCount), true);
            }
        }
        else
        {
            const std::uint8_t elementType = Byte(information.elementType);
            writer.Write(&elementType, 1);
        }
        writer.WriteArrayLength(information.length);
    });
}

void RemotingWriter::WriteStringInternal(const char* s, std::uint32_t capacity, RscStringEncoding e, bool tagged)
{
    if (s == nullptr)
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "pString");
    }
    if (e == RscStringEncoding::Utf16)
    {
        const auto* units = reinterpret_cast<const std::uint16_t*>(s);
        std::size_t length = Utf16Length(units, capacity / 2) + 1;
        if (length > capacity / 2)
        {
            throw ArgumentOutOfRangeException(ArgumentOutOfRangeException::defaultMessage, "pString", "(UTF-16 text)");
        }
        ClientAbortTrap::Run(clientContext, [&] {
            if (tagged)
            {
                writer.WriteTag(Byte(RscType::Utf16String));
            }
            writer.WriteStringUtf16Raw(units, static_cast<std::int32_t>(length));
        });
        return;
    }
    std::size_t length = ::strnlen(s, capacity) + 1;
    if (length > capacity)
    {
        throw ArgumentOutOfRangeException(ArgumentOutOfRangeException::defaultMessage, "pString", s);
    }
    ClientAbortTrap::Run(clientContext, [&] {
        if (tagged)
        {
            if (!IsValidEncoding(e))
            {
                writer.AbortConnection(ToTransportCode(RscErrors::GeneralError));
            }
            writer.WriteTag(Byte(e == RscStringEncoding::Ansi ? RscType::AnsiString : RscType::String));
        }
        writer.WriteStringRaw(s, static_cast<std::int32_t>(length));
    });
}

void RemotingWriter::WriteObjectString(RscStringEncoding e, const void* s)
{
    if (s == nullptr)
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "pString");
    }
    ClientAbortTrap::Run(clientContext, [&] {
        std::size_t length = e == RscStringEncoding::Utf16
                                 ? Utf16Length(static_cast<const std::uint16_t*>(s), 0x8000) + 1
                                 : ::strnlen(static_cast<const char*>(s), 0x10000) + 1;
        // Too long for the 16-bit count: the transport refuses it rather than cut it.
        writer.WriteObjectString(
            static_cast<int>(e), s, static_cast<std::int32_t>(std::min<std::size_t>(length, 0x10000)));
    });
}

void RemotingWriter::WriteDateTime(const DateTime& value)
{
    ClientAbortTrap::Run(clientContext, [&] { writer.WriteUint64(value.ToBinary(), true); });
}

void RemotingWriter::WriteSecurityToken(const Kiv::System::Security::SecurityToken& token, bool tagged)
{
    ClientAbortTrap::Run(clientContext, [&] {
        if (tagged)
        {
            writer.WriteTag(Byte(RscType::SecurityToken));
        }
        const std::uint8_t type = Byte(RscType::Uint32);
        writer.Write(&type, 1);
        writer.WriteUint32(token, true);
    });
}

void RemotingWriter::BeginWriteStream(std::int32_t length)
{
    ClientAbortTrap::Run(clientContext, [&] {
        writer.WriteTag(Byte(RscType::Stream));
        writer.WriteUint32(static_cast<std::uint32_t>(length), true);
    });
}

void RemotingWriter::WriteStream(const std::uint8_t* data, std::uint32_t n, std::int32_t chunkSize)
{
    if (n == 0)
    {
        return;
    }
    if (data == nullptr)
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "data");
    }
    if (chunkSize <= 0)
    {
        throw ArgumentOutOfRangeException(ArgumentOutOfRangeException::defaultMessage, "chunkSize", chunkSize);
    }
    ClientAbortTrap::Run(clientContext, [&] { writer.WriteStream(data, n, static_cast<std::uint32_t>(chunkSize)); });
}

void RemotingWriter::EndWriteStream()
{
    ClientAbortTrap::Run(clientContext, [&] { writer.WriteUint32(0xFFFFFFFFu, true); });
}

void RemotingWriter::WriteConfirmation(bool flush)
{
    ClientAbortTrap::Run(clientContext, [&] { writer.WriteConfirmation(flush); });
}

void RemotingWriter::WriteError(const char* name, std::int32_t code, std::int32_t value)
{
    ClientAbortTrap::Run(clientContext, [&] {
        writer.WriteError(false, name, static_cast<std::uint32_t>(code), static_cast<std::uint32_t>(value));
    });
}

void RemotingWriter::WriteError(const char* name, std::int32_t code, const char* message)
{
    ClientAbortTrap::Run(clientContext,
        [&] { writer.WriteError(false, name, static_cast<std::uint32_t>(code), message); });
}

void RemotingWriter::WriteObjectInternal(RscType type, const std::uint8_t* storage, std::uint32_t capacity)
{
    // Refused before the type byte: a failed value leaves nothing half written.
    switch (type)
    {
    case RscType::Void:
        WriteObjectType(type);
        return;
    case RscType::Bool:
    case RscType::Int8:
    case RscType::Uint8:
    case RscType::Int16:
    case RscType::Uint16:
    case RscType::Int32:
    case RscType::Uint32:
    case RscType::Real32:
    case RscType::Int64:
    case RscType::Uint64:
    case RscType::Real64:
    case RscType::IecTime:
    case RscType::IecTime64:
    case RscType::IecDate64:
    case RscType::IecDateTime64:
    case RscType::IecTimeOfDay64:
    case RscType::DateTime:
    {
        std::uint8_t bytes[9];
        bytes[0] = Byte(type);
        const int size = GetRscRawSize(type);
        if (type == RscType::DateTime)
        {
            std::uint64_t binary;
            std::memcpy(&binary, storage, sizeof(binary));
            if ((binary >> 62) == 0)
            {
                throw NotSupportedException("DateTimeKind Unspecified not supported.");
            }
        }
        // The storage holds the value in host form.
        switch (size)
        {
        case 1: bytes[1] = type == RscType::Bool ? static_cast<std::uint8_t>(storage[0] != 0) : storage[0]; break;
        case 2: { std::uint16_t v; std::memcpy(&v, storage, 2); EncodeLittleEndian(v, bytes + 1); break; }
        case 4: { std::uint32_t v; std::memcpy(&v, storage, 4); EncodeLittleEndian(v, bytes + 1); break; }
        default: { std::uint64_t v; std::memcpy(&v, storage, 8); EncodeLittleEndian(v, bytes + 1); break; }
        }
        WriteDataInternal(bytes, static_cast<std::uint32_t>(size + 1));
        return;
    }
    case RscType::Version:
    {
        std::uint32_t fields[4];
        std::memcpy(fields, storage, sizeof(fields));
        std::uint8_t bytes[17];
        bytes[0] = Byte(type);
        // major, minor, build, patch: the third value on the wire is the fourth field.
        EncodeLittleEndian(fields[0], bytes + 1);
        EncodeLittleEndian(fields[1], bytes + 5);
        EncodeLittleEndian(fields[3], bytes + 9);
        EncodeLittleEndian(fields[2], bytes + 13);
        WriteDataInternal(bytes, sizeof(bytes));
        return;
    }
    case RscType::Guid:
    {
        std::uint8_t bytes[17];
        bytes[0] = Byte(type);
        std::memcpy(bytes + 1, storage, 16);
        WriteDataInternal(bytes, sizeof(bytes));
        return;
    }
    case RscType::SecureString:
    {
        const char* text = reinterpret_cast<const char*>(storage);
        if (::strnlen(text, capacity) >= capacity)
        {
            throw ArgumentOutOfRangeException(ArgumentOutOfRangeException::defaultMessage, "pString", "(unterminated)");
        }
        WriteObjectType(type);
        WriteStringInternal(text, capacity, RscStringEncoding::Utf8, false);
        return;
    }
    case RscType::String:
    {
        const char* text = reinterpret_cast<const char*>(storage);
        if (::strnlen(text, capacity) >= capacity)
        {
            throw ArgumentOutOfRangeException(ArgumentOutOfRangeException::defaultMessage, "pString", "(unterminated)");
        }
        WriteObjectString(RscStringEncoding::Utf8, text);
        return;
    }
    case RscType::Struct:
    {
        std::uint32_t fieldCount;
        std::memcpy(&fieldCount, storage, sizeof(fieldCount));
        WriteBeginStruct(fieldCount);
        return;
    }
    case RscType::Array:
    {
        RscArrayInformation information;
        std::memcpy(&information, storage, sizeof(information));
        WriteArrayInformation(information);
        return;
    }
    default:
        throw NotSupportedException("DataType '{0}' not supported by RscVariant.", type);
    }
}

} // namespace Kiv::System::Rsc::Services
