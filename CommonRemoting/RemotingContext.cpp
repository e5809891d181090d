#include "CommonRemoting/RemotingContext.hpp"

#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/RemoteEndPointBase.hpp"
#include "CommonRemoting/RemotingCommand.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingSession.hpp"
#include "CommonRemoting/RemotingStreamBase.hpp"

#include <string>

namespace CommonRemoting
{

using Internal::RemotingLog;

namespace
{
void LogAbort(const char* operation, std::int32_t connectionId, std::int32_t code, const char* message)
{
    if (message != nullptr)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error,
            "RemotingContext::%s(): connectionID=%08X, errorCode=%08X, message: %s", operation,
            static_cast<unsigned>(connectionId), static_cast<unsigned>(code), message);
    }
    else
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error, "RemotingContext::%s(): connectionID=%08X, errorCode=%08X",
            operation, static_cast<unsigned>(connectionId), static_cast<unsigned>(code));
    }
}

bool HasTaggedBody(const RemotingHeader& header)
{
    switch (header.command)
    {
    case static_cast<std::uint16_t>(RemotingCommand::InvokeService):
    case static_cast<std::uint16_t>(RemotingCommand::InvokeService) + 1:
        return true;
    case static_cast<std::uint16_t>(RemotingCommand::Error):
        // The old error form is sized and untagged.
        return header.dataLength == 0;
    default:
        return false;
    }
}
} // namespace

RemotingContext::RemotingContext(RemotingSession& session)
    : endPoint(session.GetEndPoint()), connectionId(static_cast<std::int32_t>(session.GetConnectionId())),
      datagramming(session.IsDatagramming()), dataTagging(session.HasDataTagging())
{
    this->reader.SetRemotingContext(this);
    this->writer.SetRemotingContext(this);
    if (this->endPoint != nullptr)
    {
        SetReaderStream(this->endPoint->GetInputStream());
        SetWriterStream(this->endPoint->GetOutputStream());
    }
}

RemotingContext::RemotingContext(const RemotingContext& other)
    : header(other.header, false), clientSide(other.clientSide)
{
    this->readerStream = other.readerStream;
    this->writerStream = other.writerStream;
    this->endPoint = other.endPoint;
    this->connectionId = other.connectionId;
    this->datagramming = other.datagramming;
    this->dataTagging = other.dataTagging;
    this->reader.SetRemotingContext(this);
    this->writer.SetRemotingContext(this);
    SetReaderStream(other.readerStream);
    SetWriterStream(other.writerStream);
}

RemotingContext::RemotingContext(RemotingStreamBase* readerStream, RemotingStreamBase* writerStream,
    const RemotingContext& other)
    : header(other.header, false), clientSide(other.clientSide)
{
    this->readerStream = readerStream;
    this->writerStream = writerStream;
    this->datagramming = other.datagramming;
    this->dataTagging = other.dataTagging;
    this->reader.SetRemotingContext(this);
    this->writer.SetRemotingContext(this);
}

RemotingContext::RemotingContext(RemotingStreamBase* readerStream, RemotingStreamBase* writerStream, bool dataTagging)
{
    this->readerStream = readerStream;
    this->writerStream = writerStream;
    this->dataTagging = dataTagging;
    const RemotingStreamBase* framing = readerStream != nullptr ? readerStream : writerStream;
    this->datagramming = framing != nullptr && framing->IsDatagramming();
    this->reader.SetRemotingContext(this);
    this->writer.SetRemotingContext(this);
}

RemotingContext::~RemotingContext() = default;

void RemotingContext::ApplyDatagramming(RemotingStreamBase* stream) const
{
    if (stream != nullptr && stream->IsDatagramming() != this->datagramming)
    {
        stream->SetDatagramming(this->datagramming);
    }
}

void RemotingContext::SetReaderStream(RemotingStreamBase* stream)
{
    this->readerStream = stream;
    ApplyDatagramming(stream);
    this->reader.SetRemotingContext(this);
}

void RemotingContext::SetWriterStream(RemotingStreamBase* stream)
{
    this->writerStream = stream;
    ApplyDatagramming(stream);
    this->writer.SetRemotingContext(this);
}

void RemotingContext::MakeSecure(std::uint32_t token)
{
    this->header.securityToken = token;
    this->header.versionAndFlags =
        static_cast<std::uint16_t>(this->header.GetVersion() | RemotingHeader::SecurityTokenFlag);
}

void RemotingContext::Leave(RemotingAbortKind kind, std::int32_t code, std::int32_t result, const char* message) const
{
    throw RemotingAbort(kind, code, result, message != nullptr ? std::string(message) : std::string());
}

void RemotingContext::AbortConnection(std::int32_t code, const char* message)
{
    if (code != RemotingErrorCode::ConnectionClosed)
    {
        LogAbort("AbortConnection", this->connectionId, code, message);
        if (!this->connectionErrorSent)
        {
            // A failure while answering comes back here and, the flag being
            // set, leaves at once with its own code.
            this->connectionErrorSent = true;
            this->writer.WriteError(true, ErrorCategory, static_cast<std::uint32_t>(code), message);
        }
    }
    Leave(RemotingAbortKind::Connection, code, code, message);
}

void RemotingContext::AbortRequest(std::int32_t code, const char* message)
{
    LogAbort("AbortRequest", this->connectionId, code, message);
    if (code == RemotingErrorCode::ConnectionClosed)
    {
        Leave(RemotingAbortKind::Request, code, code, message);
    }
    this->writer.WriteError(true, ErrorCategory, static_cast<std::uint32_t>(code), message);
    if (this->datagramming || this->dataTagging)
    {
        SkipRestOfMessage();
        Leave(RemotingAbortKind::Request, code, RemotingErrorCode::RequestAborted, message);
    }
    // Without framing help the end of the request cannot be found.
    Leave(RemotingAbortKind::Request, code, code, message);
}

void RemotingContext::AbortInvocation(std::int32_t code, const char* message)
{
    LogAbort("AbortInvocation", this->connectionId, code, message);
    if (code == RemotingErrorCode::ConnectionClosed)
    {
        Leave(RemotingAbortKind::Invocation, code, code, message);
    }
    if (this->dataTagging)
    {
        SkipRestOfMessage();
        if (this->responseStarted)
        {
            this->writer.WriteException(true, static_cast<std::uint32_t>(code), message);
        }
        else
        {
            this->writer.WriteError(true, ErrorCategory, static_cast<std::uint32_t>(code), message);
        }
        Leave(RemotingAbortKind::Invocation, code, RemotingErrorCode::RequestAborted, message);
    }
    if (this->datagramming && !this->responseStarted)
    {
        SkipRestOfMessage();
        this->writer.WriteError(true, ErrorCategory, static_cast<std::uint32_t>(code), message);
        Leave(RemotingAbortKind::Invocation, code, RemotingErrorCode::RequestAborted, message);
    }
    // No framing help, or a response already under way without tags: the
    // connection ends.
    Leave(RemotingAbortKind::Invocation, code, code, message);
}

void RemotingContext::AbortServiceInvocation(std::int32_t code, const char* message)
{
    LogAbort("AbortServiceInvocation", this->connectionId, code, message);
    if (code != RemotingErrorCode::ConnectionClosed)
    {
        SkipRestOfMessage();
    }
    Leave(RemotingAbortKind::Invocation, code, code, message);
}

void RemotingContext::SkipRestOfMessage()
{
    if (this->readerStream != nullptr && this->readerStream->IsDatagramming())
    {
        this->reader.SkipRequest();
        return;
    }
    if (this->messageEndRead)
    {
        return;
    }
    if (!this->dataTagging)
    {
        // Reports that the end cannot be found.
        this->reader.SkipRequest();
        return;
    }
    if (HasTaggedBody(this->header))
    {
        this->reader.SkipDataTagMessage();
    }
    else
    {
        this->reader.Skip(this->header.dataLength);
    }
    this->messageEndRead = true;
}

} // namespace CommonRemoting
