#pragma once

#include "CommonRemoting/RemotingContext.hpp"
#include "CommonRemoting/RemotingErrorInfo.hpp"

#include <cstdint>
#include <utility>

namespace CommonRemoting
{

class RemotingSession;

// The context of one exchange that a client makes on its session (a command
// or a service invocation). Every operation here resets the error information,
// arms the context itself and turns an abort into a false result: nothing
// leaves it by RemotingAbort. A failure the client detects itself goes into
// errorValue with a text in message; an error response of the server fills
// all four fields of the error information; the effective code is errorValue
// when it is not 0, else errorCode.
//
// Between these operations the marshalling layer writes arguments and reads
// results through writer and reader, arming the context with Run or TryRun:
// those of this class also record the abort in the error information (the
// server's code and message when it sent an exception value in place of a
// result).
//
// A whole invocation: BeginServiceInvocationRequest, the arguments,
// EndServiceInvocationRequest, BeginServiceInvocationResponse with the same
// three numbers, the results, EndServiceInvocationResponse. After a false
// result, or a true BeginServiceInvocationResponse with a non-zero code, the
// caller raises its error or closes the connection.
class RemotingClientContext : public RemotingContext
{
public:
    // On the session's streams; a session that holds a security token makes
    // every request of this context carry it.
    explicit RemotingClientContext(RemotingSession& session);
    // The context part is copied; the error information starts empty.
    RemotingClientContext(const RemotingClientContext& other);
    ~RemotingClientContext() override;
    RemotingClientContext& operator=(const RemotingClientContext&) = delete;

    // Arms the context and runs work(); 0 when it finished, else the abort's
    // code, which is also recorded in the error information.
    template <class Work>
    std::int32_t Run(Work&& work)
    {
        RemotingAbort abort;
        if (RemotingContext::TryRun(std::forward<Work>(work), abort))
        {
            return 0;
        }
        Record(abort);
        return abort.GetResultCode();
    }

    // The same with the abort handed out.
    template <class Work>
    bool TryRun(Work&& work, RemotingAbort& abort)
    {
        if (RemotingContext::TryRun(std::forward<Work>(work), abort))
        {
            return true;
        }
        Record(abort);
        return false;
    }

    // Writes the context's header (not yet sent).
    bool WriteHeader();
    bool WriteHeader(std::uint16_t command, std::uint16_t serviceProviderHandle, std::uint16_t serviceHandle,
        std::uint16_t methodHandle);
    bool BeginServiceInvocationRequest(std::uint16_t serviceProviderHandle, std::uint16_t serviceHandle,
        std::uint16_t methodHandle);
    // The end tag (with data tagging), then the request leaves with its datagram end.
    bool EndServiceInvocationRequest();
    // The response header into the context's header.
    bool ReadHeader();
    // An error body into the error information (with readEnd, also its end tag).
    bool ReadError(bool readEnd);
    // False when the header cannot be read or does not answer the request; an
    // error response is read into the error information and answers true.
    bool BeginServiceInvocationResponse(std::uint16_t serviceProviderHandle, std::uint16_t serviceHandle,
        std::uint16_t methodHandle);
    // The end tag (with data tagging) and the datagram end of the response.
    bool EndServiceInvocationResponse();

    const RemotingErrorInfo& GetErrorInfo() const noexcept { return this->errorInfo; }
    // errorValue when it is not 0, else errorCode.
    std::int32_t GetEffectiveErrorCode() const noexcept { return this->errorInfo.GetEffectiveCode(); }
    // A failure or an error response is recorded.
    bool HasError() const noexcept { return GetEffectiveErrorCode() != 0; }

    RemotingErrorInfo errorInfo;

private:
    // A failure the client detected itself.
    void SetFailure(std::int32_t code, const char* text);
    void Record(const RemotingAbort& abort);
};

} // namespace CommonRemoting
