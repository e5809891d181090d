#pragma once

#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/BinaryWriter2.hpp"
#include "CommonRemoting/RemotingAbort.hpp"
#include "CommonRemoting/RemotingHeader.hpp"

#include <cstdint>
#include <memory>
#include <utility>

namespace CommonRemoting
{

class RemoteEndPointBase;
class RemotingCommandBase;
class RemotingSession;
class RemotingStreamBase;

// The working state of one exchange on a session (a client call, a server
// request): the header of the message being handled, the reader and writer
// bound to the session's streams, and the error state.
//
// Failures travel by abort. Every failure deep inside reading or writing ends
// in AbortConnection, AbortRequest or AbortInvocation, which log, answer the
// peer where the protocol allows and then leave by throwing RemotingAbort to
// the point where the caller armed the context with Run or TryRun, handing it
// the code: 0x40001000 when the request was skipped and the connection goes
// on, the error code otherwise. Code between an arm point and an abort must
// let RemotingAbort pass (it is not a std::exception). The innermost arm point
// takes the abort.
//
// A context is used by one thread. It pins the end point it was made from, so
// its streams stay valid while it lives, even when the session is closed by
// another thread meanwhile.
class RemotingContext
{
public:
    // The error category of the system's own error responses.
    static constexpr const char* ErrorCategory = "ZorlErrors";

    // A context on the session's end point streams, with the session's
    // connection ID and modes; the streams are switched to the session's
    // datagramming mode.
    explicit RemotingContext(RemotingSession& session);
    // The same streams, ID and modes; the header as its plain copy; both
    // flags cleared. Must be armed by its own user.
    RemotingContext(const RemotingContext& other);
    // A forwarding context between two connections: the given streams (their
    // framing left as it is), ID 0, the other's modes.
    RemotingContext(RemotingStreamBase* readerStream, RemotingStreamBase* writerStream, const RemotingContext& other);
    // A context over two streams without a session (in-process ends, tools,
    // tests): ID 0, the given data-tagging mode, the reader stream's framing as
    // its datagramming mode; the streams are left as they are.
    RemotingContext(RemotingStreamBase* readerStream, RemotingStreamBase* writerStream, bool dataTagging);
    virtual ~RemotingContext();
    RemotingContext& operator=(const RemotingContext&) = delete;

    // Arms the context and runs work(); 0 when it finished, else the code the
    // abort left with (never 0). Other exceptions pass.
    template <class Work>
    std::int32_t Run(Work&& work)
    {
        try
        {
            std::forward<Work>(work)();
            return 0;
        }
        catch (const RemotingAbort& abort)
        {
            return abort.GetResultCode();
        }
    }

    // Arms the context and runs work(); true when it finished, false with the
    // abort that ended it. Other exceptions pass.
    template <class Work>
    bool TryRun(Work&& work, RemotingAbort& abort)
    {
        try
        {
            std::forward<Work>(work)();
            return true;
        }
        catch (const RemotingAbort& caught)
        {
            abort = caught;
            return false;
        }
    }

    // Replace a stream, switch its framing to the context's mode and rebind the reader or writer.
    void SetReaderStream(RemotingStreamBase* stream);
    void SetWriterStream(RemotingStreamBase* stream);
    RemotingStreamBase* GetReaderStream() const noexcept { return this->readerStream; }
    RemotingStreamBase* GetWriterStream() const noexcept { return this->writerStream; }

    // The token goes into the header; versionAndFlags becomes the version byte
    // plus the token flag (the other flags are cleared).
    void MakeSecure(std::uint32_t token);

    // Ends the connection's work: logs, answers once per connection with an
    // error response (not for 0x40001006, the peer closed), leaves with the code.
    [[noreturn]] void AbortConnection(std::int32_t code, const char* message = nullptr);
    // Ends the current request: logs, answers with an error response; with
    // datagramming or data tagging skips the rest of the request and leaves
    // with 0x40001000 (the connection goes on), else with the code.
    [[noreturn]] void AbortRequest(std::int32_t code, const char* message = nullptr);
    // Ends the current service invocation, where a response may be under way:
    // with data tagging skips the rest of the request, answers with an
    // exception value (response started) or an error response and leaves with
    // 0x40001000; with datagramming alone the same before a response started;
    // otherwise leaves with the code and the connection ends.
    [[noreturn]] void AbortInvocation(std::int32_t code, const char* message = nullptr);
    // On a client: the server sent an exception value in place of a result.
    // Logs, skips the rest of the response (unless the peer closed) and leaves
    // with the code, the exception's message in the abort.
    [[noreturn]] void AbortServiceInvocation(std::int32_t code, const char* message);

    std::int32_t GetConnectionId() const noexcept { return this->connectionId; }
    bool IsDatagramming() const noexcept { return this->datagramming; }
    bool HasDataTagging() const noexcept { return this->dataTagging; }
    // Where the reader and writer bound to this context look the setting up on
    // every value (they cannot see this class).
    const bool* GetDataTaggingSetting() const noexcept { return &this->dataTagging; }
    void SetDataTagging(bool on) noexcept { this->dataTagging = on; }
    // A response header or error body for the current request has been written.
    bool IsResponseStarted() const noexcept { return this->responseStarted; }
    void SetResponseStarted(bool started) noexcept { this->responseStarted = started; }
    bool IsConnectionErrorSent() const noexcept { return this->connectionErrorSent; }
    // The reader has read the end tag of the current message: nothing of it is left to skip.
    bool IsMessageEndRead() const noexcept { return this->messageEndRead; }
    void SetMessageEndRead(bool read) noexcept { this->messageEndRead = read; }
    // A client context reads an exception value in place of a result as the
    // server's answer (AbortServiceInvocation) instead of a protocol violation.
    bool IsClientSide() const noexcept { return this->clientSide; }
    void SetClientSide(bool on) noexcept { this->clientSide = on; }
    // The command handed down the sink chain while a name is resolved; null when none.
    RemotingCommandBase* GetCommand() const noexcept { return this->command; }
    void SetCommand(RemotingCommandBase* value) noexcept { this->command = value; }

    RemotingHeader header;
    BinaryReader2 reader;
    BinaryWriter2 writer;

private:
    // Switches a stream's framing only when it differs: switching resets the
    // stream's chunk state and closes a stream with unsent data.
    void ApplyDatagramming(RemotingStreamBase* stream) const;
    // Drops what is left of the current message: the datagram up to its end
    // marker; else a tagged body (invocations, their responses and error
    // bodies) up to its end tag; else the untouched sized body of the command
    // (dataLength bytes), so that an unknown command does not eat the next request.
    void SkipRestOfMessage();
    [[noreturn]] void Leave(RemotingAbortKind kind, std::int32_t code, std::int32_t result, const char* message) const;

    RemotingCommandBase* command = nullptr;
    RemotingStreamBase* readerStream = nullptr;
    RemotingStreamBase* writerStream = nullptr;
    std::shared_ptr<RemoteEndPointBase> endPoint;
    std::int32_t connectionId = 0;
    bool datagramming = false;
    bool dataTagging = false;
    bool responseStarted = false;
    bool connectionErrorSent = false;
    bool messageEndRead = false;
    bool clientSide = false;
};

} // namespace CommonRemoting
