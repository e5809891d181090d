#include "CommonRemoting/RemotingClientContext.hpp"

#include "CommonRemoting/RemotingCommand.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingSession.hpp"
#include "CommonRemoting/RemotingStreamBase.hpp"
#include "CommonRemoting/RscType.hpp"

#include <algorithm>
#include <cstring>

namespace CommonRemoting
{

namespace
{
template <std::size_t N>
void CopyText(char (&buffer)[N], const char* text)
{
    const std::size_t length = text != nullptr ? strnlen(text, N - 1) : 0;
    std::memcpy(buffer, text, length);
    buffer[length] = 0;
}
} // namespace

RemotingClientContext::RemotingClientContext(RemotingSession& session) : RemotingContext(session)
{
    SetClientSide(true);
    const std::uint32_t token = session.GetSecurityToken();
    if (token != 0)
    {
        MakeSecure(token);
    }
}

RemotingClientContext::RemotingClientContext(const RemotingClientContext& other) : RemotingContext(other)
{
    SetClientSide(true);
}

RemotingClientContext::~RemotingClientContext() = default;

void RemotingClientContext::SetFailure(std::int32_t code, const char* text)
{
    this->errorInfo.errorValue = code;
    CopyText(this->errorInfo.message, text);
}

void RemotingClientContext::Record(const RemotingAbort& abort)
{
    this->errorInfo.errorValue = abort.GetResultCode();
    if (abort.GetKind() == RemotingAbortKind::Invocation && abort.GetErrorCode() != RemotingErrorCode::ConnectionClosed)
    {
        // The server's exception value: its code and message.
        CopyText(this->errorInfo.message, abort.GetMessage().c_str());
    }
}

bool RemotingClientContext::WriteHeader()
{
    this->errorInfo.Reset();
    RemotingAbort abort;
    if (RemotingContext::TryRun([this] { this->header.Write(this->writer); }, abort))
    {
        return true;
    }
    SetFailure(abort.GetResultCode(), "Could not write header.");
    return false;
}

bool RemotingClientContext::WriteHeader(std::uint16_t command, std::uint16_t serviceProviderHandle,
    std::uint16_t serviceHandle, std::uint16_t methodHandle)
{
    this->header.command = command;
    this->header.serviceProviderHandle = serviceProviderHandle;
    this->header.serviceHandle = serviceHandle;
    this->header.methodHandle = methodHandle;
    return WriteHeader();
}

bool RemotingClientContext::BeginServiceInvocationRequest(std::uint16_t serviceProviderHandle,
    std::uint16_t serviceHandle, std::uint16_t methodHandle)
{
    return WriteHeader(static_cast<std::uint16_t>(RemotingCommand::InvokeService), serviceProviderHandle,
        serviceHandle, methodHandle);
}

bool RemotingClientContext::EndServiceInvocationRequest()
{
    this->errorInfo.Reset();
    RemotingAbort abort;
    const bool done = RemotingContext::TryRun(
        [this] {
            this->writer.WriteTag(EndTag);
            RemotingStreamBase* stream = GetWriterStream();
            if (stream == nullptr || !stream->Flush(true))
            {
                this->writer.AbortConnection(
                    stream != nullptr ? stream->GetLastSendError() : RemotingErrorCode::SendError);
            }
        },
        abort);
    if (!done)
    {
        SetFailure(abort.GetResultCode(), "Could not flush header data.");
    }
    return done;
}

bool RemotingClientContext::ReadHeader()
{
    this->errorInfo.Reset();
    int error = 0;
    RemotingAbort abort;
    bool accepted = false;
    if (!RemotingContext::TryRun([&] { accepted = this->header.Read(this->reader, error); }, abort))
    {
        this->errorInfo.errorValue = abort.GetResultCode();
        return false;
    }
    if (!accepted)
    {
        this->errorInfo.errorValue = error;
        return false;
    }
    // A new message begins: nothing of it has been read to its end.
    SetMessageEndRead(false);
    SetResponseStarted(false);
    return true;
}

bool RemotingClientContext::ReadError(bool readEnd)
{
    this->errorInfo.Reset();
    RemotingAbort abort;
    if (RemotingContext::TryRun([&] { this->errorInfo.ReadConfirmation(*this, readEnd); }, abort))
    {
        return true;
    }
    this->errorInfo.errorValue = abort.GetResultCode();
    return false;
}

bool RemotingClientContext::BeginServiceInvocationResponse(std::uint16_t serviceProviderHandle,
    std::uint16_t serviceHandle, std::uint16_t methodHandle)
{
    if (!ReadHeader())
    {
        return false;
    }
    if (this->header.command == static_cast<std::uint16_t>(RemotingCommand::Error))
    {
        return ReadError(true);
    }
    const char* mismatch = nullptr;
    if (this->header.serviceProviderHandle != serviceProviderHandle)
    {
        mismatch = "Invalid response header of service invocation: invalid service provider handle";
    }
    else if (this->header.serviceHandle != serviceHandle)
    {
        mismatch = "Invalid response header of service invocation: invalid service handle";
    }
    else if (this->header.methodHandle != methodHandle)
    {
        mismatch = "Invalid response header of service invocation: invalid method handle";
    }
    if (mismatch != nullptr)
    {
        SetFailure(RemotingErrorCode::ProtocolViolation, mismatch);
        return false;
    }
    return true;
}

bool RemotingClientContext::EndServiceInvocationResponse()
{
    this->errorInfo.Reset();
    RemotingAbort abort;
    bool ended = false;
    const bool done = RemotingContext::TryRun(
        [&] {
            if (!IsMessageEndRead())
            {
                this->reader.ReadTag(EndTag);
            }
            RemotingStreamBase* stream = GetReaderStream();
            ended = stream != nullptr && stream->ReadDatagramEndTag();
        },
        abort);
    if (done && ended)
    {
        return true;
    }
    if (!done && abort.GetKind() == RemotingAbortKind::Invocation)
    {
        // An exception value came in place of the end.
        Record(abort);
        return false;
    }
    SetFailure(RemotingErrorCode::ProtocolViolation,
        "Could not read response end of service invocation: missing datagram end tag");
    return false;
}

} // namespace CommonRemoting
