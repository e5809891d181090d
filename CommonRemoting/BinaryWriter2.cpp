#include "CommonRemoting/BinaryWriter2.hpp"

#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/RemotingCommand.hpp"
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
template <class T>
void ToLittleEndian(T value, std::uint8_t* bytes)
{
    for (std::size_t i = 0; i < sizeof(T); ++i)
    {
        bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
    }
}

// The library's own calls check tagging here rather than through the exported
// member, which a shared library's code cannot inline.
bool Tagging(const RemotingContext* context) noexcept
{
    return context != nullptr && context->HasDataTagging();
}

bool IsValidEncoding(int encoding)
{
    return encoding >= 1 && encoding <= 3;
}

std::uint8_t EncodingTag(int encoding)
{
    switch (encoding)
    {
    case 1: return static_cast<std::uint8_t>(RscType::AnsiString);
    case 2: return static_cast<std::uint8_t>(RscType::String);
    default: return static_cast<std::uint8_t>(RscType::Utf16String);
    }
}
} // namespace

void BinaryWriter2::SetRemotingContext(RemotingContext* newContext)
{
    this->context = newContext;
    this->stream = newContext != nullptr ? newContext->GetWriterStream() : nullptr;
    this->tagging = newContext != nullptr ? newContext->GetDataTaggingSetting() : nullptr;
}

bool BinaryWriter2::HasDataTagging() const noexcept
{
    return Tagging(this->context);
}

int BinaryWriter2::GetVersion() const noexcept
{
    return this->context != nullptr ? this->context->header.GetVersion() : RemotingHeader::CurrentVersion;
}

bool BinaryWriter2::IsResponseStarted() const noexcept
{
    return this->context != nullptr && this->context->IsResponseStarted();
}

const RemotingHeader* BinaryWriter2::GetHeader() const noexcept
{
    return this->context != nullptr ? &this->context->header : nullptr;
}

void BinaryWriter2::MarkResponseStarted() noexcept
{
    if (this->context != nullptr)
    {
        this->context->SetResponseStarted(true);
    }
}

RemotingHeader BinaryWriter2::ResponseHeader() const
{
    return RemotingHeader(this->context != nullptr ? this->context->header : RemotingHeader(), true);
}

void BinaryWriter2::AbortConnection(std::int32_t code)
{
    if (this->context == nullptr)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error, "BinaryWriter abort failed: no remoting context set");
        throw RemotingAbort(RemotingAbortKind::Connection, code, code, "BinaryWriter aborts connection");
    }
    this->context->AbortConnection(code, "BinaryWriter aborts connection");
}

std::int32_t BinaryWriter2::WriteStreamData(const std::uint8_t* bytes, std::int32_t n)
{
    if (this->stream == nullptr)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error, "Error occurs while writing data, streamError=%08X", 5);
        AbortConnection(RemotingErrorCode::SendError);
    }
    std::int32_t written = this->stream->WriteBufferedData(bytes, 0, n, true);
    if (written > 0)
    {
        return written;
    }
    std::int32_t state = this->stream->GetState();
    if (state == RemotingStreamBase::Timeout)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error, "SendTimeout occurs while writing data");
        AbortConnection(RemotingErrorCode::SendTimeout);
    }
    if (state == RemotingStreamBase::Closed || state == RemotingStreamBase::ClosedByPeer || this->stream->IsClosed())
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error,
            "Connection was closed remotely while writing data, connection ID=%08X, streamError=%08X",
            static_cast<unsigned>(this->context != nullptr ? this->context->GetConnectionId() : 0),
            static_cast<unsigned>(state));
        AbortConnection(RemotingErrorCode::ConnectionClosed);
    }
    RemotingLog::Write(
        RemotingLog::LogLevel::Error, "Error occurs while writing data, streamError=%08X", static_cast<unsigned>(state));
    AbortConnection(RemotingErrorCode::SendError);
}

void BinaryWriter2::WriteSlowly(const void* bytes, std::int32_t n)
{
    const auto* data = static_cast<const std::uint8_t*>(bytes);
    std::int32_t done = 0;
    while (done < n)
    {
        done += WriteStreamData(data + done, n - done);
    }
}

int BinaryWriter2::WriteUint8(std::uint8_t value, bool raw)
{
    if (!raw)
    {
        WriteTag(static_cast<std::uint8_t>(RscType::Uint8));
    }
    return Write(&value, 1);
}

int BinaryWriter2::WriteUint16(std::uint16_t value, bool raw)
{
    if (!raw)
    {
        WriteTag(static_cast<std::uint8_t>(RscType::Uint16));
    }
    std::uint8_t bytes[2];
    ToLittleEndian(value, bytes);
    return Write(bytes, 2);
}

int BinaryWriter2::WriteUint64(std::uint64_t value, bool raw)
{
    if (!raw)
    {
        WriteTag(static_cast<std::uint8_t>(RscType::Uint64));
    }
    std::uint8_t bytes[8];
    ToLittleEndian(value, bytes);
    return Write(bytes, 8);
}

int BinaryWriter2::WriteStringRaw(const char* text)
{
    if (text == nullptr)
    {
        AbortConnection(RemotingErrorCode::InvalidArgument);
    }
    std::size_t length = std::strlen(text) + 1;
    if (length > 0xFFFF)
    {
        AbortConnection(RemotingErrorCode::InvalidArgument);
    }
    return WriteStringRaw(text, static_cast<std::int32_t>(length));
}

int BinaryWriter2::WriteStringRaw(const void* bytes, std::int32_t n)
{
    // The count is 16 bits wide: a longer string would arrive cut and misframed.
    if (n < 0 || n > 0xFFFF || (n > 0 && bytes == nullptr))
    {
        AbortConnection(RemotingErrorCode::InvalidArgument);
    }
    WriteUint16(static_cast<std::uint16_t>(n), true);
    return Write(bytes, n) + 2;
}

int BinaryWriter2::WriteStringUtf16Raw(const std::uint16_t* units, std::int32_t n)
{
    if (n < 1 || n > 0x7FFF || (n > 1 && units == nullptr))
    {
        AbortConnection(RemotingErrorCode::InvalidArgument);
    }
    WriteUint16(static_cast<std::uint16_t>(n * 2), true);
    for (std::int32_t i = 0; i < n - 1; ++i)
    {
        WriteUint16(units[i], true);
    }
    WriteUint16(0, true);
    return n * 2 + 2;
}

int BinaryWriter2::WriteString(int encoding, const void* bytes, std::int32_t n)
{
    if (Tagging(this->context))
    {
        if (!IsValidEncoding(encoding))
        {
            AbortConnection(RemotingErrorCode::InvalidArgument);
        }
        WriteTag(EncodingTag(encoding));
    }
    if (encoding == 3)
    {
        return WriteStringUtf16Raw(static_cast<const std::uint16_t*>(bytes), n);
    }
    return WriteStringRaw(bytes, n);
}

int BinaryWriter2::WriteArrayLength(std::uint32_t n)
{
    if (GetVersion() >= 3)
    {
        return WriteUint32(n, true);
    }
    if (n > 0xFFFF)
    {
        AbortConnection(RemotingErrorCode::ArrayTooLong);
    }
    return WriteUint16(static_cast<std::uint16_t>(n), true);
}

int BinaryWriter2::WriteArrayTag(std::uint8_t elementTag, std::uint32_t n, bool raw)
{
    if (!raw)
    {
        WriteTag(static_cast<std::uint8_t>(RscType::Array));
        WriteTag(elementTag);
    }
    return WriteArrayLength(n);
}

int BinaryWriter2::WriteArrayTagStruct(std::uint16_t fieldCount, std::uint32_t n, bool raw)
{
    if (!raw)
    {
        WriteTag(static_cast<std::uint8_t>(RscType::Array));
        if (Tagging(this->context))
        {
            WriteTag(static_cast<std::uint8_t>(RscType::Struct));
            WriteUint16(fieldCount, true);
        }
    }
    return WriteArrayLength(n);
}

std::uint32_t BinaryWriter2::GetMaxArrayCapacity() const noexcept
{
    return GetVersion() < 3 ? 65535u : 2147483647u;
}

int BinaryWriter2::WriteObjectTag(std::uint8_t type, std::uint8_t elementType, std::uint32_t n)
{
    int result = Write(&type, 1);
    if (type == static_cast<std::uint8_t>(RscType::Array))
    {
        Write(&elementType, 1);
        result = WriteArrayLength(n);
    }
    return result;
}

int BinaryWriter2::WriteElementaryValue(std::uint8_t type, std::uint64_t value)
{
    int size = ElementarySize(type);
    if (size < 0)
    {
        AbortConnection(RemotingErrorCode::InvalidElementaryType);
    }
    std::uint8_t bytes[8];
    ToLittleEndian(value, bytes);
    return Write(bytes, size);
}

int BinaryWriter2::WriteObject(std::uint8_t type, std::uint64_t value)
{
    if (ElementarySize(type) < 0)
    {
        AbortConnection(RemotingErrorCode::InvalidElementaryType);
    }
    Write(&type, 1);
    return WriteElementaryValue(type, value);
}

int BinaryWriter2::WriteObjectString(int encoding, const void* bytes, std::int32_t n)
{
    if (!IsValidEncoding(encoding))
    {
        AbortConnection(RemotingErrorCode::InvalidArgument);
    }
    if (GetVersion() < 4)
    {
        std::uint8_t head[2] = {ObjectStringTag, static_cast<std::uint8_t>(encoding)};
        Write(head, 2);
    }
    else
    {
        std::uint8_t tag = EncodingTag(encoding);
        Write(&tag, 1);
    }
    if (encoding == 3)
    {
        return WriteStringUtf16Raw(static_cast<const std::uint16_t*>(bytes), n);
    }
    return WriteStringRaw(bytes, n);
}

int BinaryWriter2::WriteStringArrayAsObjectTag(std::uint32_t n, int encoding)
{
    if (!IsValidEncoding(encoding))
    {
        AbortConnection(RemotingErrorCode::InvalidArgument);
    }
    std::uint8_t array = static_cast<std::uint8_t>(RscType::Array);
    Write(&array, 1);
    if (GetVersion() < 4)
    {
        std::uint8_t head[2] = {ObjectStringTag, static_cast<std::uint8_t>(encoding)};
        Write(head, 2);
    }
    else
    {
        std::uint8_t tag = EncodingTag(encoding);
        Write(&tag, 1);
    }
    return WriteArrayLength(n);
}

int BinaryWriter2::WriteStream(const std::uint8_t* bytes, std::uint32_t n, std::uint32_t chunkSize)
{
    // A chunk size of 0 would never finish.
    if (chunkSize == 0 && n > 0)
    {
        AbortConnection(RemotingErrorCode::InvalidArgument);
    }
    std::uint32_t done = 0;
    while (done < n)
    {
        std::uint32_t chunk = std::min({chunkSize, n - done, std::uint32_t{0x7FFFFFFF}});
        WriteUint32(chunk, true);
        Write(bytes + done, static_cast<std::int32_t>(chunk));
        done += chunk;
    }
    return static_cast<int>(done);
}

void BinaryWriter2::FlushOrAbort(bool endOfDatagram)
{
    if (this->stream == nullptr || !this->stream->Flush(endOfDatagram))
    {
        AbortConnection(this->stream != nullptr ? this->stream->GetLastSendError() : RemotingErrorCode::SendError);
    }
}

void BinaryWriter2::WriteConfirmation(RemotingHeader& responseHeader, bool flush)
{
    responseHeader.Write(*this);
    if (flush)
    {
        FlushOrAbort(false);
    }
    MarkResponseStarted();
}

void BinaryWriter2::WriteConfirmation(bool flush)
{
    RemotingHeader response = ResponseHeader();
    WriteConfirmation(response, flush);
}

void BinaryWriter2::WriteErrorHead(const char* category, std::uint32_t code, std::uint32_t elements)
{
    RemotingHeader response = ResponseHeader();
    response.command = static_cast<std::uint16_t>(RemotingCommand::Error);
    response.Write(*this);
    MarkResponseStarted();
    WriteUint32(code, false);
    const char* text = category != nullptr ? category : "";
    std::size_t length = std::strlen(text) + 1;
    if (length > 0xFFFF)
    {
        AbortConnection(RemotingErrorCode::InvalidArgument);
    }
    WriteString(1, text, static_cast<std::int32_t>(length));
    WriteArrayTag(static_cast<std::uint8_t>(RscType::Object), elements, false);
}

void BinaryWriter2::FinishError(bool flush)
{
    if (flush)
    {
        WriteTag(EndTag);
        FlushOrAbort(true);
    }
}

void BinaryWriter2::WriteError(bool flush, const char* category, std::uint32_t code, const char* message)
{
    WriteErrorHead(category, code, message != nullptr ? 1 : 0);
    if (message != nullptr)
    {
        std::size_t length = std::strlen(message) + 1;
        if (length > 0xFFFF)
        {
            AbortConnection(RemotingErrorCode::InvalidArgument);
        }
        WriteObjectString(1, message, static_cast<std::int32_t>(length));
    }
    FinishError(flush);
}

void BinaryWriter2::WriteError(bool flush, const char* category, std::uint32_t code, std::uint32_t value)
{
    WriteErrorHead(category, code, 1);
    WriteObject(static_cast<std::uint8_t>(RscType::Uint32), value);
    FinishError(flush);
}

void BinaryWriter2::WriteError1xx(bool flush, std::uint32_t code, const char* message)
{
    RemotingHeader response = ResponseHeader();
    response.command = static_cast<std::uint16_t>(RemotingCommand::Error);
    response.versionAndFlags = static_cast<std::uint16_t>((response.versionAndFlags & 0xFF00) | 1);
    std::size_t length = message != nullptr ? std::strlen(message) : 0;
    // dataLength is 16 bits wide: a longer message cannot be announced.
    if (length + 7 > 0xFFFF)
    {
        AbortConnection(RemotingErrorCode::InvalidArgument);
    }
    response.dataLength = static_cast<std::uint16_t>(message != nullptr ? length + 7 : 4);
    response.Write(*this);
    MarkResponseStarted();
    WriteUint32(code, true);
    if (message != nullptr)
    {
        WriteStringRaw(message, static_cast<std::int32_t>(length + 1));
    }
    if (flush)
    {
        FlushOrAbort(true);
    }
}

void BinaryWriter2::WriteException(bool flush, std::uint32_t code, const char* message)
{
    if (!Tagging(this->context))
    {
        RemotingLog::Write(
            RemotingLog::LogLevel::Error, "Could not write exception, because datatagging is not active");
        AbortConnection(RemotingErrorCode::InvalidArgument);
    }
    const char* text = message != nullptr ? message : "";
    std::size_t length = std::strlen(text) + 1;
    if (length > 0xFFFF)
    {
        AbortConnection(RemotingErrorCode::InvalidArgument);
    }
    WriteTag(static_cast<std::uint8_t>(RscType::Exception));
    WriteUint32(code, false);
    WriteString(1, text, static_cast<std::int32_t>(length));
    MarkResponseStarted();
    FinishError(flush);
}

} // namespace CommonRemoting
