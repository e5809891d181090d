#include "Kiv/System/Rsc/Services/RemotingReader.hpp"

#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/RemotingAbort.hpp"
#include "CommonRemoting/RemotingContext.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RscType.hpp"
#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/NotImplementedException.hpp"
#include "Kiv/System/Commons/NotSupportedException.hpp"
#include "Kiv/System/Rsc/Services/Internal/ClientAbortTrap.hpp"
#include "Kiv/System/Rsc/Services/Internal/LittleEndian.hpp"
#include "Kiv/System/Rsc/Services/Internal/TransferBlocks.hpp"
#include "Kiv/System/Rsc/Services/RscErrors.hpp"
#include "Kiv/System/Rsc/Services/RscException.hpp"

#include <algorithm>
#include <cstring>

namespace Kiv::System::Rsc::Services
{

using CommonRemoting::Internal::RemotingLog;
using Internal::ClientAbortTrap;
using Internal::DecodeLittleEndian;
using Internal::MaxTransferBlock;
using Internal::TransferInBlocks;
using Kiv::System::Commons::ArgumentNullException;
using Kiv::System::Commons::ArgumentOutOfRangeException;
using Kiv::System::Commons::NotImplementedException;
using Kiv::System::Commons::NotSupportedException;

namespace
{
constexpr std::uint8_t Byte(RscType type)
{
    return static_cast<std::uint8_t>(type);
}

constexpr std::int32_t ProtocolViolation = ToTransportCode(RscErrors::ProtocolViolation);
constexpr std::int32_t GeneralError = ToTransportCode(RscErrors::GeneralError);
constexpr std::uint32_t ExceptionMessageCapacity = 512;
} // namespace

RemotingReader::RemotingReader(
    CommonRemoting::BinaryReader2& reader, RscReader& rscReader, RscClientContext* clientContext)
    : reader(reader), rscReader(rscReader), clientContext(clientContext)
{
}

void RemotingReader::ChargeAllocation(std::uint64_t bytes)
{
    // allocated never passes the limit, so the subtraction cannot wrap.
    if (bytes <= this->allocationLimit - this->allocated)
    {
        this->allocated += bytes;
        return;
    }
    RemotingLog::Write(RemotingLog::LogLevel::Error, "Request exceeds the allocation bound of %llu bytes",
        static_cast<unsigned long long>(this->allocationLimit));
    ClientAbortTrap::Run(clientContext, [&] { reader.AbortConnection(ToTransportCode(RscErrors::ArrayTooLong)); });
}

bool RemotingReader::HasDataTagging() const
{
    return reader.HasDataTagging();
}

int RemotingReader::GetProtocolVersion() const
{
    return reader.GetVersion();
}

void RemotingReader::ReadTag(RscType expected)
{
    ClientAbortTrap::Run(clientContext, [&] {
        if (!reader.HasDataTagging())
        {
            return;
        }
        CommonRemoting::RemotingContext* context = reader.GetContext();
        const std::uint8_t tag = reader.ReadRawByte();
        if (tag == Byte(expected))
        {
            if (tag == CommonRemoting::EndTag && context != nullptr)
            {
                context->SetMessageEndRead(true);
            }
            return;
        }
        if (tag == Byte(RscType::Exception) &&
            (clientContext != nullptr || (context != nullptr && context->IsClientSide())))
        {
            // The server reports an exception in place of the result: the
            // invocation ends with its code and its own text.
            if (reader.ReadRawByte() != Byte(RscType::Uint32))
            {
                reader.AbortConnection(ProtocolViolation);
            }
            const auto code = static_cast<std::int32_t>(reader.ReadUint32(true));
            if (reader.ReadRawByte() != Byte(RscType::AnsiString))
            {
                reader.AbortConnection(ProtocolViolation);
            }
            char message[ExceptionMessageCapacity];
            reader.ReadStringRaw(message, sizeof(message));
            if (context != nullptr)
            {
                context->AbortServiceInvocation(code, message);
            }
            throw CommonRemoting::RemotingAbort(CommonRemoting::RemotingAbortKind::Invocation, code, code, message);
        }
        RemotingLog::Write(RemotingLog::LogLevel::Error, "Protocol violation: expected tag '%d' but received tag '%d'",
            static_cast<int>(Byte(expected)), static_cast<int>(tag));
        reader.AbortConnection(ProtocolViolation);
    });
}

RscType RemotingReader::ReadTag()
{
    return ClientAbortTrap::Run(clientContext, [&] { return static_cast<RscType>(reader.ReadRawByte()); });
}

RscType RemotingReader::ReadObjectType()
{
    return ReadTag();
}

RscType RemotingReader::ReadEnumeratorTag(bool& end)
{
    RscType type = ReadTag();
    end = type == RscType::End;
    return type;
}

void RemotingReader::ReadDataInternal(std::uint8_t* buffer, std::uint32_t n)
{
    if (n > 0 && buffer == nullptr)
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "buffer");
    }
    ClientAbortTrap::Run(clientContext, [&] {
        TransferInBlocks(n, [&](std::uint32_t offset, std::int32_t block) { reader.Read(buffer + offset, block); });
    });
}

std::uint32_t RemotingReader::TryReadDataInternal(std::uint8_t* buffer, std::uint32_t n)
{
    if (n == 0)
    {
        return 0;
    }
    if (buffer == nullptr)
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "buffer");
    }
    return ClientAbortTrap::Run(clientContext, [&]() -> std::uint32_t {
        std::int32_t error = 0;
        std::int32_t result = reader.ReadStreamData(
            buffer, static_cast<std::int32_t>(std::min(n, MaxTransferBlock)), error, true);
        if (result > 0)
        {
            return static_cast<std::uint32_t>(result);
        }
        if (error != 0 && error != CommonRemoting::RemotingErrorCode::ConnectionClosed)
        {
            reader.AbortConnection(error);
        }
        return 0;
    });
}

std::uint32_t RemotingReader::ReadFieldCount()
{
    return ClientAbortTrap::Run(clientContext, [&] { return reader.ReadUint16(true); });
}

void RemotingReader::ReadBeginStruct(std::uint32_t expectedFieldCount)
{
    if (!reader.HasDataTagging())
    {
        return;
    }
    ReadTag(RscType::Struct);
    ClientAbortTrap::Run(clientContext, [&] {
        std::uint32_t received = reader.ReadUint16(true);
        if (received != expectedFieldCount)
        {
            RemotingLog::Write(RemotingLog::LogLevel::Error,
                "Protocol violation: expected field count '%d' but received '%d'", static_cast<int>(expectedFieldCount),
                static_cast<int>(received));
            reader.AbortConnection(ProtocolViolation);
        }
    });
}

std::uint32_t RemotingReader::ReadArrayLength()
{
    return ClientAbortTrap::Run(clientContext, [&] { return reader.ReadArrayLength(); });
}

void RemotingReader::ReadArrayTag(RscType t, std::uint32_t& n)
{
    ReadTag(RscType::Array);
    ReadTag(t);
    n = ReadArrayLength();
}

RscArrayInformation RemotingReader::ReadArrayInformation()
{
    return ClientAbortTrap::Run(clientContext, [&] {
        RscArrayInformation information;
        information.dimensions = 1;
        std::uint8_t type = reader.ReadRawByte();
        while (type == Byte(RscType::Array))
        {
            if (++information.dimensions > MaxArrayDimensions)
            {
                RemotingLog::Write(RemotingLog::LogLevel::Error, "Protocol violation: array nested too deeply");
                reader.AbortConnection(ProtocolViolation);
            }
            type = reader.ReadRawByte();
        }
        information.elementType = static_cast<RscType>(type);
        if (information.elementType == RscType::Struct)
        {
            information.fieldCount = reader.ReadUint16(true);
        }
        information.length = reader.ReadArrayLength();
        return information;
    });
}

RscStringEncoding RemotingReader::ReadStringEncoding()
{
    if (reader.HasDataTagging())
    {
        throw RscException(RscErrors::ProtocolViolation, String("String encoding already marshalled with data tag"));
    }
    return ClientAbortTrap::Run(clientContext, [&] {
        std::uint8_t e = reader.ReadRawByte();
        if (reader.HasDataTagging())
        {
            reader.AbortConnection(GeneralError);
        }
        return static_cast<RscStringEncoding>(e);
    });
}

std::uint32_t RemotingReader::ReadStringInternal(char* buffer, std::uint32_t capacity, RscStringEncoding e, bool tagged)
{
    if (buffer == nullptr)
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "buffer");
    }
    if (tagged)
    {
        RscType tag = RscType::None;
        switch (e)
        {
        case RscStringEncoding::Ansi: tag = RscType::AnsiString; break;
        case RscStringEncoding::Utf8: tag = RscType::String; break;
        case RscStringEncoding::Utf16: tag = RscType::Utf16String; break;
        default: ClientAbortTrap::Run(clientContext, [&] { reader.AbortConnection(GeneralError); });
        }
        ReadTag(tag);
    }
    std::uint32_t received = 0;
    std::uint32_t fits = 0;
    ClientAbortTrap::Run(clientContext, [&] {
        if (e == RscStringEncoding::Utf16)
        {
            fits = capacity / 2;
            received = reader.ReadStringUtf16Raw(reinterpret_cast<std::uint16_t*>(buffer), fits);
        }
        else
        {
            fits = capacity;
            received = reader.ReadStringRaw(buffer, capacity);
        }
    });
    if (received > fits)
    {
        // The excess is skipped already: the next value is read from its start.
        throw ArgumentOutOfRangeException(ArgumentOutOfRangeException::defaultMessage, "count", capacity);
    }
    return received;
}

DateTime RemotingReader::ReadDateTime()
{
    std::uint64_t binary = ClientAbortTrap::Run(clientContext, [&] { return reader.ReadUint64(true); });
    return DateTime::FromBinary(binary);
}

void RemotingReader::ReadSecurityToken(Kiv::System::Security::SecurityToken& token, bool tagged)
{
    if (tagged)
    {
        ReadTag(RscType::SecurityToken);
    }
    ClientAbortTrap::Run(clientContext, [&] {
        if (reader.ReadRawByte() != Byte(RscType::Uint32))
        {
            RemotingLog::Write(RemotingLog::LogLevel::Error, "Wrong object type of Security token read");
        }
        token = reader.ReadUint32(true);
    });
}

void RemotingReader::BeginReadStream(std::int32_t& length, std::int32_t& count, std::int32_t& remaining)
{
    ReadTag(RscType::Stream);
    length = static_cast<std::int32_t>(ClientAbortTrap::Run(clientContext, [&] { return reader.ReadUint32(true); }));
    count = 0;
    remaining = 0;
}

bool RemotingReader::ReadStream(std::uint8_t* buffer, std::int32_t size, std::int32_t /*chunkSize*/,
    std::int32_t& count, std::int32_t& remaining)
{
    if (buffer == nullptr)
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "buffer");
    }
    if (size <= 0)
    {
        throw ArgumentOutOfRangeException(ArgumentOutOfRangeException::defaultMessage, "size", size);
    }
    return ClientAbortTrap::Run(clientContext, [&] {
        count = 0;
        // Empty chunks carry nothing; each costs four bytes of input, so the loop ends with the data.
        while (remaining == 0)
        {
            auto chunk = static_cast<std::int32_t>(reader.ReadUint32(true));
            if (chunk == -1)
            {
                return false;
            }
            if (chunk < 0)
            {
                // Taken as a length it would swallow or replay the data behind it.
                RemotingLog::Write(RemotingLog::LogLevel::Error,
                    "Protocol violation: invalid stream chunk length '%d'", static_cast<int>(chunk));
                reader.AbortConnection(ProtocolViolation);
            }
            remaining = chunk;
        }
        if (remaining < 0)
        {
            RemotingLog::Write(RemotingLog::LogLevel::Error,
                "Protocol violation: invalid stream chunk length '%d'", static_cast<int>(remaining));
            reader.AbortConnection(ProtocolViolation);
        }
        std::int32_t got = reader.ReadStreamData(buffer, std::min(remaining, size), true);
        count = got;
        remaining -= got;
        return true;
    });
}

RscType RemotingReader::ReadObjectInternal(std::uint8_t* storage, std::uint32_t capacity)
{
    const RscType type = ReadObjectType();
    switch (type)
    {
    case RscType::Void: return type;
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
        const int size = GetRscRawSize(type);
        std::uint8_t bytes[8];
        ReadDataInternal(bytes, static_cast<std::uint32_t>(size));
        switch (size)
        {
        case 1: storage[0] = type == RscType::Bool ? static_cast<std::uint8_t>(bytes[0] != 0) : bytes[0]; break;
        case 2: { auto v = DecodeLittleEndian<std::uint16_t>(bytes); std::memcpy(storage, &v, 2); break; }
        case 4: { auto v = DecodeLittleEndian<std::uint32_t>(bytes); std::memcpy(storage, &v, 4); break; }
        default: { auto v = DecodeLittleEndian<std::uint64_t>(bytes); std::memcpy(storage, &v, 8); break; }
        }
        if (type == RscType::IecTime)
        {
            return RscType::Int32;
        }
        if (size == 8 && static_cast<std::uint8_t>(type) >= Byte(RscType::IecTime64))
        {
            return RscType::Int64;
        }
        if (type == RscType::DateTime && (DecodeLittleEndian<std::uint64_t>(bytes) >> 62) == 0)
        {
            throw NotSupportedException("DateTimeKind Unspecified not supported.");
        }
        return type;
    }
    case RscType::Version:
    case RscType::Guid:
        throw NotImplementedException("Type RscVersion and RscGuid are currently not supported by RscVariant");
    case RscType::SecureString:
    case RscType::String:
        ReadStringInternal(reinterpret_cast<char*>(storage), capacity, RscStringEncoding::Utf8, false);
        return type;
    case RscType::Struct:
    {
        std::uint32_t fieldCount = ReadFieldCount();
        std::memcpy(storage, &fieldCount, sizeof(fieldCount));
        return type;
    }
    case RscType::Array:
    {
        RscArrayInformation information = ReadArrayInformation();
        std::memcpy(storage, &information, sizeof(information));
        return type;
    }
    default: throw NotSupportedException("RscType {0} not supported.", type);
    }
}

} // namespace Kiv::System::Rsc::Services
