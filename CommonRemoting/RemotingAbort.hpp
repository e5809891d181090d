#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace CommonRemoting
{

// Which of the context's three aborts ended the work.
enum class RemotingAbortKind
{
    Request,
    Invocation,
    Connection,
};

// The non-local exit of an abort of a RemotingContext: the abort has logged and
// answered the peer already; this object carries the outcome to the point where
// the context was armed (RemotingContext::Run / TryRun). It deliberately does not
// derive from std::exception, so that a catch (std::exception&) in a service
// implementation does not swallow an abort of the protocol stack. Code between
// the abort and the arm point must let it pass.
class RemotingAbort
{
public:
    RemotingAbort() = default;
    RemotingAbort(RemotingAbortKind kind, std::int32_t errorCode, std::int32_t resultCode, std::string message)
        : kind(kind), errorCode(errorCode), resultCode(resultCode), message(std::move(message))
    {
    }

    RemotingAbortKind GetKind() const noexcept { return this->kind; }
    // The code the abort was called with (what the peer was told).
    std::int32_t GetErrorCode() const noexcept { return this->errorCode; }
    // The code the armed caller resumes with: 0x40001000 when the request was
    // skipped and the connection goes on, otherwise the error code; never 0.
    std::int32_t GetResultCode() const noexcept { return this->resultCode; }
    // The abort's message; empty when it was called without one.
    const std::string& GetMessage() const noexcept { return this->message; }
    // True when the connection can go on with its next request.
    bool ContinuesConnection() const noexcept { return this->resultCode == RequestAbortedCode; }

private:
    static constexpr std::int32_t RequestAbortedCode = 0x40001000;

    RemotingAbortKind kind = RemotingAbortKind::Connection;
    std::int32_t errorCode = 0;
    std::int32_t resultCode = 0;
    std::string message;
};

} // namespace CommonRemoting
