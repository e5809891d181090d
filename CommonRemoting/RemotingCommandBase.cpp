#include "CommonRemoting/RemotingCommandBase.hpp"

#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/BinaryWriter2.hpp"
#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/RemotingContext.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingStreamBase.hpp"

#include <algorithm>
#include <cstring>

namespace CommonRemoting
{

using Internal::RemotingLog;

bool RemotingCommandBase::ProcessRequest(BinaryReader2& reader, BinaryWriter2& writer)
{
    if (ProcessRequestInternal(reader, writer))
    {
        return reader.GetStream() == nullptr || reader.GetStream()->ReadDatagramEndTag();
    }
    if (writer.IsResponseStarted())
    {
        RemotingStreamBase* stream = writer.GetStream();
        if (stream == nullptr || !stream->Flush(true))
        {
            writer.AbortConnection(stream != nullptr ? stream->GetLastSendError() : RemotingErrorCode::SendError);
        }
        // The refused request has been read (or skipped) to its last byte: its
        // datagram end must go too, or the next request would start on it.
        if (reader.GetStream() != nullptr && !reader.GetStream()->ReadDatagramEndTag())
        {
            reader.AbortConnection(RemotingErrorCode::ProtocolViolation);
        }
    }
    return false;
}

bool RemotingCommandBase::ProcessResponse(BinaryReader2& reader, BinaryWriter2& writer)
{
    bool result = ProcessResponseInternal(reader, writer);
    SendRequest(writer);
    return result;
}

bool RemotingCommandBase::ProcessErrorResponse(BinaryWriter2& writer, std::uint32_t code, const char* category,
    const char* message)
{
    writer.WriteError(true, category, code, message);
    return true;
}

bool RemotingCommandBase::Process(BinaryReader2& reader, BinaryWriter2& writer)
{
    bool result = ProcessInternal(reader, writer);
    if (reader.GetStream() != nullptr && !reader.GetStream()->ReadDatagramEndTag())
    {
        reader.AbortConnection(RemotingErrorCode::ProtocolViolation);
    }
    return result;
}

bool RemotingCommandBase::ProcessRequest(RemotingContext& context)
{
    return ProcessRequest(context.reader, context.writer);
}

bool RemotingCommandBase::ProcessResponse(RemotingContext& context)
{
    return ProcessResponse(context.reader, context.writer);
}

bool RemotingCommandBase::ProcessErrorResponse(RemotingContext& context, std::uint32_t code, const char* category,
    const char* message)
{
    return ProcessErrorResponse(context.writer, code, category, message);
}

bool RemotingCommandBase::Process(RemotingContext& context)
{
    return Process(context.reader, context.writer);
}

void RemotingCommandBase::SetName(char (&buffer)[NameCapacity], const std::string& text)
{
    std::size_t n = std::min(text.size(), NameCapacity - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

RemotingHeader RemotingCommandBase::MakeRequestHeader(const BinaryWriter2& writer, RemotingCommand command,
    std::uint16_t dataLength)
{
    RemotingHeader header(writer.GetHeader() != nullptr ? *writer.GetHeader() : RemotingHeader(), false);
    header.command = static_cast<std::uint16_t>(command);
    header.dataLength = dataLength;
    return header;
}

RemotingHeader RemotingCommandBase::MakeResponseHeader(const BinaryReader2& reader, std::uint16_t command)
{
    RemotingHeader header(reader.GetHeader() != nullptr ? *reader.GetHeader() : RemotingHeader(), true);
    header.command = command;
    header.dataLength = 0;
    return header;
}

void RemotingCommandBase::SendRequest(BinaryWriter2& writer)
{
    RemotingStreamBase* stream = writer.GetStream();
    if (stream == nullptr || !stream->Flush(true))
    {
        writer.AbortConnection(stream != nullptr ? stream->GetLastSendError() : RemotingErrorCode::SendError);
    }
}

RemotingHeader RemotingCommandBase::ReadResponseHeader(BinaryReader2& reader, const char* logName)
{
    RemotingHeader response;
    int error = 0;
    if (!response.Read(reader, error))
    {
        if (logName != nullptr)
        {
            RemotingLog::Write(RemotingLog::LogLevel::Error,
                "%s::Process() failed: Could not read header from response, error=%08X", logName,
                static_cast<unsigned>(error));
        }
        reader.AbortConnection(error);
    }
    return response;
}

void RemotingCommandBase::RequireName(BinaryWriter2& writer, const char* name)
{
    if (name == nullptr || name[0] == 0)
    {
        writer.AbortConnection(RemotingErrorCode::InvalidArgument);
    }
}

void RemotingCommandBase::ReadName(BinaryReader2& reader, char (&buffer)[NameCapacity], std::uint32_t length)
{
    length = std::min<std::uint32_t>(length, NameCapacity - 1);
    reader.Read(buffer, static_cast<std::int32_t>(length));
    buffer[length] = 0;
}

void RemotingCommandBase::WriteName(BinaryWriter2& writer, const char* name)
{
    writer.Write(name, NameLength(name));
    std::uint8_t nul = 0;
    writer.Write(&nul, 1);
}

std::uint16_t RemotingCommandBase::NameLength(const char* name)
{
    return static_cast<std::uint16_t>(strnlen(name, NameCapacity - 1));
}

std::uint16_t RemotingCommandBase::NameLength(const std::string& name)
{
    return static_cast<std::uint16_t>(std::min(name.size(), NameCapacity - 1));
}

std::string RemotingCommandBase::ReadBody(BinaryReader2& reader)
{
    char buffer[NameCapacity];
    reader.ReadStringRaw(buffer, NameCapacity);
    return buffer;
}

void RemotingCommandBase::WriteBody(BinaryWriter2& writer, const std::string& text)
{
    std::uint16_t length = NameLength(text);
    writer.WriteUint16(static_cast<std::uint16_t>(length + 1), true);
    writer.Write(text.data(), length);
    std::uint8_t nul = 0;
    writer.Write(&nul, 1);
}

} // namespace CommonRemoting
