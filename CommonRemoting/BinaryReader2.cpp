#include "CommonRemoting/BinaryReader2.hpp"

#include "CommonRemoting/BinaryWriter2.hpp"
#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/RemotingAbort.hpp"
#include "CommonRemoting/RemotingContext.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingStreamBase.hpp"
#include "CommonRemoting/RscType.hpp"

#include <algorithm>
#include <cstring>

namespace CommonRemoting
{

using Internal::RemotingLog;

namespace
{
constexpr std::uint8_t Tag(RscType type)
{
    return static_cast<std::uint8_t>(type);
}

// The library's own calls check tagging here rather than through the exported
// member, which a shared library's code cannot inline.
bool Tagging(const RemotingContext* context) noexcept
{
    return context != nullptr && context->HasDataTagging();
}

bool IsStringTag(std::uint8_t tag)
{
    return tag == ObjectStringTag || tag == Tag(RscType::String) || tag == Tag(RscType::AnsiString) ||
           tag == Tag(RscType::Utf16String) || tag == Tag(RscType::SecureString);
}
} // namespace

class BinaryReader2::DepthGuard
{
public:
    explicit DepthGuard(BinaryReader2& reader) : reader(reader)
    {
        if (++reader.depth > MaxSkipDepth)
        {
            reader.depth = 0;
            RemotingLog::Write(RemotingLog::LogLevel::Error, "Protocol violation: values nested too deeply");
            reader.AbortConnection(RemotingErrorCode::ProtocolViolation);
        }
    }
    ~DepthGuard()
    {
        if (reader.depth > 0)
        {
            --reader.depth;
        }
    }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    BinaryReader2& reader;
};

void BinaryReader2::SetRemotingContext(RemotingContext* newContext)
{
    this->context = newContext;
    this->stream = newContext != nullptr ? newContext->GetReaderStream() : nullptr;
    this->tagging = newContext != nullptr ? newContext->GetDataTaggingSetting() : nullptr;
    this->depth = 0;
}

bool BinaryReader2::HasDataTagging() const noexcept
{
    return Tagging(this->context);
}

int BinaryReader2::GetVersion() const noexcept
{
    return this->context != nullptr ? this->context->header.GetVersion() : RemotingHeader::CurrentVersion;
}

const RemotingHeader* BinaryReader2::GetHeader() const noexcept
{
    return this->context != nullptr ? &this->context->header : nullptr;
}

void BinaryReader2::AbortConnection(std::int32_t code)
{
    this->depth = 0;
    if (this->context == nullptr)
    {
        throw RemotingAbort(RemotingAbortKind::Connection, code, code, "BinaryReader aborts connection");
    }
    this->context->AbortConnection(code, "BinaryReader aborts connection");
}

void BinaryReader2::AbortRequest(std::int32_t code)
{
    this->depth = 0;
    if (this->context == nullptr)
    {
        throw RemotingAbort(RemotingAbortKind::Connection, code, code, "BinaryReader aborts request");
    }
    this->context->AbortConnection(code, "BinaryReader aborts request");
}

std::int32_t BinaryReader2::ReadStreamData(std::uint8_t* bytes, std::int32_t n, std::int32_t& error, bool wait)
{
    error = 0;
    if (this->stream == nullptr)
    {
        error = RemotingErrorCode::ReceiveError;
        return -1;
    }
    std::int32_t result = this->stream->ReadData(bytes, 0, n, wait);
    if (result < 0)
    {
        std::int32_t state = this->stream->GetState();
        if (wait && state == RemotingStreamBase::Timeout)
        {
            RemotingLog::Write(RemotingLog::LogLevel::Error, "BinaryReader2::ReadStreamData(): timeout occurs");
            error = RemotingErrorCode::ReceiveTimeout;
        }
        else if (state != RemotingStreamBase::Ok)
        {
            error = this->stream->GetLastReceiveError();
            if (error == RemotingErrorCode::ConnectionClosed)
            {
                RemotingLog::Write(
                    RemotingLog::LogLevel::Debug, "BinaryReader2::ReadStreamData(): connection was closed remotely");
            }
            else
            {
                RemotingLog::Write(RemotingLog::LogLevel::Error, "BinaryReader2::ReadStreamData(): any stream error occurs");
            }
        }
    }
    else if (result == 0 && n > 0)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Debug, "BinaryReader2::ReadStreamData(): connection was closed remotely");
        error = RemotingErrorCode::ConnectionClosed;
    }
    return result;
}

std::int32_t BinaryReader2::ReadStreamData(std::uint8_t* bytes, std::int32_t n, bool wait)
{
    std::int32_t error = 0;
    std::int32_t result = ReadStreamData(bytes, n, error, wait);
    if (result <= 0 && n > 0 && (wait || error != 0))
    {
        AbortConnection(error != 0 ? error : RemotingErrorCode::ReceiveError);
    }
    return std::max(result, 0);
}

void BinaryReader2::ReadSlowly(void* bytes, std::int32_t n)
{
    auto* data = static_cast<std::uint8_t*>(bytes);
    std::int32_t done = 0;
    while (done < n)
    {
        done += ReadStreamData(data + done, n - done, true);
    }
}

void BinaryReader2::Skip(std::int64_t n)
{
    if (n <= 0)
    {
        return;
    }
    if (this->stream == nullptr || !this->stream->SkipData(n))
    {
        std::int32_t error = this->stream != nullptr ? this->stream->GetLastReceiveError() : 0;
        AbortConnection(error != 0 ? error : RemotingErrorCode::ReceiveError);
    }
}

void BinaryReader2::CheckTag(std::uint8_t expected, std::uint8_t tag)
{
    if (tag == expected)
    {
        if (tag == EndTag)
        {
            this->context->SetMessageEndRead(true);
        }
        return;
    }
    if (this->context->IsClientSide() && tag == Tag(RscType::Exception))
    {
        // The server sent an exception in place of the value: the call ends with its code.
        std::int32_t code = static_cast<std::int32_t>(ReadUint32(false));
        char message[512];
        ReadString(1, message, sizeof(message));
        this->context->AbortServiceInvocation(code, message);
    }
    RemotingLog::Write(RemotingLog::LogLevel::Error, "Protocol violation: expected tag '%d' but received tag '%d'",
        expected, tag);
    AbortConnection(RemotingErrorCode::ProtocolViolation);
}

std::uint32_t BinaryReader2::ReadUint8(bool raw)
{
    if (!raw)
    {
        ReadTag(Tag(RscType::Uint8));
    }
    return ReadRawByte();
}

std::uint32_t BinaryReader2::ReadUint16(bool raw)
{
    if (!raw)
    {
        ReadTag(Tag(RscType::Uint16));
    }
    std::uint8_t b[2];
    Read(b, 2);
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8;
}

std::uint64_t BinaryReader2::ReadUint64(bool raw)
{
    if (!raw)
    {
        ReadTag(Tag(RscType::Uint64));
    }
    std::uint64_t low = ReadUint32(true);
    std::uint64_t high = ReadUint32(true);
    return low | high << 32;
}

std::uint32_t BinaryReader2::ReadStringRaw(char* buffer, std::uint32_t capacity)
{
    if (buffer == nullptr || capacity == 0)
    {
        AbortConnection(RemotingErrorCode::InvalidArgument);
    }
    std::uint32_t count = ReadUint16(true);
    if (count > capacity)
    {
        Read(buffer, static_cast<std::int32_t>(capacity));
        buffer[capacity - 1] = 0;
        Skip(count - capacity);
        return count;
    }
    if (count == 0)
    {
        buffer[0] = 0;
        AbortConnection(RemotingErrorCode::ProtocolViolation);
    }
    Read(buffer, static_cast<std::int32_t>(count));
    if (buffer[count - 1] != 0)
    {
        buffer[count - 1] = 0;
        AbortConnection(RemotingErrorCode::ProtocolViolation);
    }
    return count;
}

std::uint32_t BinaryReader2::ReadStringUtf16Raw(std::uint16_t* buffer, std::uint32_t capacity)
{
    if (buffer == nullptr || capacity == 0)
    {
        AbortConnection(RemotingErrorCode::InvalidArgument);
    }
    std::uint32_t units = ReadUint16(true) / 2;
    std::uint32_t toRead = std::min(units, capacity);
    for (std::uint32_t i = 0; i < toRead; ++i)
    {
        buffer[i] = static_cast<std::uint16_t>(ReadUint16(true));
    }
    if (units > capacity)
    {
        buffer[capacity - 1] = 0;
        Skip(static_cast<std::int64_t>(units - capacity) * 2);
        return units;
    }
    if (units == 0 || buffer[units - 1] != 0)
    {
        buffer[units == 0 ? 0 : units - 1] = 0;
        AbortConnection(RemotingErrorCode::ProtocolViolation);
    }
    return units;
}

std::uint32_t BinaryReader2::ReadString(int encoding, void* buffer, std::uint32_t capacity)
{
    switch (encoding)
    {
    case 1: ReadTag(Tag(RscType::AnsiString)); return ReadStringRaw(static_cast<char*>(buffer), capacity);
    case 2: ReadTag(Tag(RscType::String)); return ReadStringRaw(static_cast<char*>(buffer), capacity);
    case 3:
        ReadTag(Tag(RscType::Utf16String));
        return ReadStringUtf16Raw(static_cast<std::uint16_t*>(buffer), capacity / 2);
    default: AbortConnection(RemotingErrorCode::InvalidArgument);
    }
}

std::uint32_t BinaryReader2::ReadStringUtf16(std::uint16_t* buffer, std::uint32_t capacity)
{
    ReadTag(Tag(RscType::Utf16String));
    return ReadStringUtf16Raw(buffer, capacity);
}

std::uint32_t BinaryReader2::ReadArrayLength()
{
    return GetVersion() < 3 ? ReadUint16(true) : ReadUint32(true);
}

void BinaryReader2::ReadArrayTag(std::uint8_t elementTag, std::uint32_t& n, bool raw)
{
    if (!raw)
    {
        ReadTag(Tag(RscType::Array));
        ReadTag(elementTag);
    }
    n = ReadArrayLength();
}

void BinaryReader2::ReadArrayTagStruct(std::uint16_t fieldCount, std::uint32_t& n)
{
    ReadTag(Tag(RscType::Array));
    if (Tagging(this->context))
    {
        ReadTag(Tag(RscType::Struct));
        std::uint32_t received = ReadUint16(true);
        if (received != fieldCount)
        {
            RemotingLog::Write(RemotingLog::LogLevel::Error,
                "Protocol violation: expected field count '%d' but received '%d'", fieldCount, received);
            AbortConnection(RemotingErrorCode::ProtocolViolation);
        }
    }
    n = ReadArrayLength();
}

void BinaryReader2::ReadObjectTag(std::uint8_t& type, std::uint8_t& elementType, std::uint32_t& n)
{
    type = ReadRawByte();
    elementType = 0;
    n = 0;
    if (type == Tag(RscType::Array))
    {
        elementType = ReadRawByte();
        n = ReadArrayLength();
    }
}

void BinaryReader2::ReadElementaryValue(std::uint8_t type, std::uint64_t& value)
{
    std::uint8_t b[8] = {};
    int size = ElementarySize(type);
    if (size < 0)
    {
        AbortConnection(RemotingErrorCode::InvalidElementaryType);
    }
    Read(b, size);
    std::uint64_t raw = 0;
    for (int i = 0; i < size; ++i)
    {
        raw |= static_cast<std::uint64_t>(b[i]) << (8 * i);
    }
    switch (type)
    {
    case 4: value = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int8_t>(raw))); break;
    case 6: value = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int16_t>(raw))); break;
    case 8: value = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(raw))); break;
    default: value = raw; break;
    }
}

std::uint32_t BinaryReader2::ReadObjectString(char* buffer, std::uint32_t capacity, int& encoding)
{
    if (GetVersion() >= 4)
    {
        if (encoding < 1 || encoding > 3)
        {
            AbortConnection(RemotingErrorCode::InvalidArgument);
        }
    }
    else
    {
        if (Tagging(this->context))
        {
            AbortConnection(RemotingErrorCode::InvalidArgument);
        }
        encoding = ReadRawByte();
        if (encoding < 1 || encoding > 3)
        {
            AbortConnection(RemotingErrorCode::InvalidArgument);
        }
    }
    if (encoding == 3)
    {
        return ReadStringUtf16Raw(reinterpret_cast<std::uint16_t*>(buffer), capacity / 2);
    }
    return ReadStringRaw(buffer, capacity);
}

void BinaryReader2::BeginReadStream(std::uint32_t& length, std::uint32_t& chunkLeft, std::uint32_t& received)
{
    ReadTag(Tag(RscType::Stream));
    length = ReadUint32(true);
    chunkLeft = 0;
    received = 0;
}

bool BinaryReader2::ReadStream(std::uint8_t* buffer, std::uint32_t capacity, int /*unused*/, std::uint32_t& received,
    std::uint32_t& chunkLeft)
{
    received = 0;
    if (chunkLeft == 0)
    {
        chunkLeft = ReadUint32(true);
        if (chunkLeft == 0xFFFFFFFFu)
        {
            chunkLeft = 0;
            return false;
        }
    }
    std::uint32_t n = std::min({capacity, chunkLeft, std::uint32_t{0x7FFFFFFF}});
    Read(buffer, static_cast<std::int32_t>(n));
    chunkLeft -= n;
    received = n;
    return true;
}

void BinaryReader2::SkipStream()
{
    ReadUint32(true);
    for (;;)
    {
        std::uint32_t chunk = ReadUint32(true);
        if (chunk == 0xFFFFFFFFu)
        {
            return;
        }
        Skip(chunk);
    }
}

void BinaryReader2::SkipStringValue(bool withEncoding)
{
    if (withEncoding)
    {
        ReadRawByte();
    }
    Skip(ReadUint16(true));
}

void BinaryReader2::SkipArrayElements(std::uint8_t elementTag, std::uint32_t n)
{
    DepthGuard guard(*this);
    int size = ElementarySize(elementTag);
    if (elementTag >= 2 && elementTag <= 13)
    {
        Skip(static_cast<std::int64_t>(n) * size);
    }
    else if (elementTag == ObjectStringTag || elementTag == Tag(RscType::String) ||
             elementTag == Tag(RscType::AnsiString) || elementTag == Tag(RscType::Utf16String))
    {
        for (std::uint32_t i = 0; i < n; ++i)
        {
            SkipStringValue(false);
        }
    }
    else if (elementTag == Tag(RscType::Object))
    {
        for (std::uint32_t i = 0; i < n; ++i)
        {
            SkipObjectValue(ReadRawByte());
        }
    }
}

void BinaryReader2::SkipArrayElements(std::uint8_t elementTag)
{
    SkipArrayElements(elementTag, ReadArrayLength());
}

void BinaryReader2::SkipArray(std::uint8_t elementTag)
{
    std::uint32_t n = 0;
    ReadArrayTag(elementTag, n, false);
    SkipArrayElements(elementTag, n);
}

void BinaryReader2::SkipArray()
{
    std::uint8_t elementTag = ReadRawByte();
    SkipArrayElements(elementTag);
}

void BinaryReader2::SkipStringArray()
{
    std::uint32_t n = 0;
    ReadArrayTag(ObjectStringTag, n, false);
    for (std::uint32_t i = 0; i < n; ++i)
    {
        SkipStringValue(false);
    }
}

void BinaryReader2::SkipObjectArray()
{
    std::uint32_t n = 0;
    ReadArrayTag(Tag(RscType::Object), n, false);
    SkipArrayElements(Tag(RscType::Object), n);
}

void BinaryReader2::SkipObjectValue(std::uint8_t type)
{
    DepthGuard guard(*this);
    if (type >= 1 && type < ObjectStringTag)
    {
        std::uint64_t value = 0;
        ReadElementaryValue(type, value);
        return;
    }
    if (type == ObjectStringTag)
    {
        SkipStringValue(true);
        return;
    }
    if (type == Tag(RscType::String) || type == Tag(RscType::AnsiString) || type == Tag(RscType::Utf16String))
    {
        SkipStringValue(false);
        return;
    }
    if (type == Tag(RscType::Array))
    {
        std::uint8_t elementTag = ReadRawByte();
        if (elementTag == ObjectStringTag)
        {
            if (Tagging(this->context))
            {
                AbortConnection(RemotingErrorCode::InvalidArgument);
            }
            ReadRawByte();
        }
        SkipArrayElements(elementTag, ReadArrayLength());
        return;
    }
    AbortConnection(RemotingErrorCode::InvalidElementaryType);
}

void BinaryReader2::SkipEnumerator()
{
    DepthGuard guard(*this);
    for (;;)
    {
        std::uint8_t tag = ReadRawByte();
        if (tag == Tag(RscType::End))
        {
            return;
        }
        SkipDataTagValue(tag);
    }
}

void BinaryReader2::SkipDataTagValue(std::uint8_t tag)
{
    DepthGuard guard(*this);
    if (tag <= 13)
    {
        Skip(std::max(ElementarySize(tag), 0));
        return;
    }
    if (IsStringTag(tag))
    {
        SkipStringValue(false);
        return;
    }
    switch (static_cast<RscType>(tag))
    {
    case RscType::DateTime: Skip(8); return;
    case RscType::Struct: ReadUint16(true); return;
    case RscType::Array: SkipArray(); return;
    case RscType::Object:
    case RscType::SecurityToken: SkipObjectValue(ReadRawByte()); return;
    case RscType::Stream: SkipStream(); return;
    case RscType::Enumerator: SkipEnumerator(); return;
    default: break;
    }
    RemotingLog::Write(RemotingLog::LogLevel::Error, "BinaryReader2::SkipDataTagValue() - invalid data tag read");
    AbortConnection(RemotingErrorCode::CannotSkip);
}

void BinaryReader2::SkipDataTagMessage()
{
    if (!Tagging(this->context))
    {
        AbortConnection(RemotingErrorCode::CannotSkip);
    }
    for (;;)
    {
        std::uint8_t tag = ReadRawByte();
        if (tag == EndTag)
        {
            this->context->SetMessageEndRead(true);
            return;
        }
        SkipDataTagValue(tag);
    }
}

void BinaryReader2::SkipRequest()
{
    if (this->stream != nullptr && this->stream->IsDatagramming())
    {
        while (this->stream->SkipDatagram())
        {
        }
        if (this->stream->GetReceiveChunkLeft() != RemotingStreamBase::EndMarker)
        {
            std::int32_t error = this->stream->GetLastReceiveError();
            AbortConnection(error != 0 ? error : RemotingErrorCode::ReceiveError);
        }
        return;
    }
    if (Tagging(this->context))
    {
        SkipDataTagMessage();
        return;
    }
    AbortConnection(RemotingErrorCode::CannotSkip);
}

void BinaryReader2::ReadError(std::int32_t& code, char* category, std::uint32_t categoryCapacity, char* message,
    std::uint32_t messageCapacity, std::uint32_t& value, bool readEnd)
{
    code = 0;
    value = 0;
    if (category != nullptr && categoryCapacity > 0)
    {
        category[0] = 0;
    }
    if (message != nullptr && messageCapacity > 0)
    {
        message[0] = 0;
    }
    code = static_cast<std::int32_t>(ReadUint32(false));
    if (category != nullptr && categoryCapacity > 0)
    {
        ReadString(1, category, categoryCapacity);
    }
    else
    {
        ReadTag(Tag(RscType::AnsiString));
        SkipStringValue(false);
    }
    std::uint32_t n = 0;
    ReadArrayTag(Tag(RscType::Object), n, false);
    // An error body holds the message or the detail value, never more.
    if (n > 1)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error, "Protocol violation: error body with %u objects",
            static_cast<unsigned>(n));
        AbortConnection(RemotingErrorCode::ProtocolViolation);
    }
    for (std::uint32_t i = 0; i < n; ++i)
    {
        std::uint8_t type = ReadRawByte();
        if (type == ObjectStringTag)
        {
            // The old form carries its own encoding byte; it is read directly
            // so that a version-3 peer with data tagging can be understood.
            std::uint8_t encoding = ReadRawByte();
            if (encoding < 1 || encoding > 3)
            {
                AbortConnection(RemotingErrorCode::InvalidArgument);
            }
            if (message != nullptr && messageCapacity > 0 && encoding != 3)
            {
                ReadStringRaw(message, messageCapacity);
            }
            else
            {
                SkipStringValue(false);
            }
        }
        else if (type == Tag(RscType::AnsiString))
        {
            if (message != nullptr && messageCapacity > 0)
            {
                ReadStringRaw(message, messageCapacity);
            }
            else
            {
                SkipStringValue(false);
            }
        }
        else
        {
            std::uint64_t detail = 0;
            ReadElementaryValue(type, detail);
            value = static_cast<std::uint32_t>(detail);
        }
    }
    if (readEnd)
    {
        ReadTag(EndTag);
    }
}

std::uint32_t BinaryReader2::SkipError(bool log)
{
    std::int32_t code = 0;
    std::uint32_t value = 0;
    if (!log)
    {
        ReadError(code, nullptr, 0, nullptr, 0, value, false);
        return value;
    }
    char category[255];
    char message[255];
    ReadError(code, category, sizeof(category), message, sizeof(message), value, false);
    RemotingLog::Write(RemotingLog::LogLevel::Error, "[%s] %s: error=%08X", category, message, value);
    return value;
}

bool BinaryReader2::ForwardDatagram(BinaryWriter2& writer)
{
    if (this->stream == nullptr || writer.GetStream() == nullptr)
    {
        AbortConnection(RemotingErrorCode::CannotSkip);
    }
    return this->stream->CopyDatagram(*writer.GetStream());
}

void BinaryReader2::ForwardDatagramRequest(BinaryWriter2& writer)
{
    if (this->stream == nullptr || !this->stream->IsDatagramming())
    {
        AbortConnection(RemotingErrorCode::CannotSkip);
    }
    while (ForwardDatagram(writer))
    {
    }
    if (this->stream->GetReceiveChunkLeft() != RemotingStreamBase::EndMarker)
    {
        std::int32_t error = this->stream->GetLastReceiveError();
        AbortConnection(error != 0 ? error : RemotingErrorCode::ReceiveError);
    }
}

void BinaryReader2::ForwardDatagramResponse(BinaryWriter2& writer)
{
    ForwardDatagramRequest(writer);
}

} // namespace CommonRemoting
