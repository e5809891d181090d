#pragma once

#include "Kiv/System/Rsc/Services/RscReader.hpp"
#include "Kiv/System/Rsc/Services/RscWriter.hpp"

#include <cstdint>
#include <memory>

namespace CommonRemoting
{
class RemotingClientContext;
}

namespace Kiv::System::Rsc::Services
{

class RscClient;

// The client side of one remote call, made by a proxy inside the client's
// transaction: the transport's call context on the client's session and the
// reader and writer whose transport aborts raise RscException.
//
// A failed step closes the client (the connection is out of step) and raises
// RscException with the transport's recorded code and text; an error answer
// of the server raises it with the server's code and text and keeps the
// connection. A call that is left in between (an exception of an argument, of
// a caller's enumerator or stream, a result that does not fit) leaves bytes of
// its request unsent or of its response unread on the shared connection: the
// destructor closes the client then, and the next call reconnects.
class RscClientContext
{
public:
    // Takes the client's session (CommonRemotingException "Invalid operation:
    // This client is not connected yet" without one). A call made while a
    // security context is current on the thread (serving a secured request)
    // carries that context's token.
    explicit RscClientContext(RscClient& client);
    ~RscClientContext();
    RscClientContext(const RscClientContext&) = delete;
    RscClientContext& operator=(const RscClientContext&) = delete;

    RscWriter& GetWriter() noexcept { return this->writer; }
    RscReader& GetReader() noexcept { return this->reader; }
    RscClient& GetClient() const noexcept { return *this->client; }
    CommonRemoting::RemotingClientContext& GetRemotingContext() const noexcept { return *this->context; }

    void BeginServiceInvocationRequest(std::uint16_t serviceProviderHandle, std::uint16_t serviceHandle,
        std::uint16_t methodHandle);
    // The end tag and the datagram end; the request leaves.
    void EndServiceInvocationRequest();
    // The response header, checked against the request; an error answer raises.
    void BeginServiceInvocationResponse(std::uint16_t serviceProviderHandle, std::uint16_t serviceHandle,
        std::uint16_t methodHandle);
    void EndServiceInvocationResponse();

private:
    enum class Phase
    {
        // Nothing written to the connection yet.
        Idle,
        // Between the request's header and the response's end.
        InCall,
        // The exchange is complete (or ended by an error answer read to its end).
        Done,
    };

    // Closes the client and raises the recorded error.
    [[noreturn]] void Fail();
    // Raises the recorded error of an answer read to its end.
    [[noreturn]] void RaiseRecorded();

    std::unique_ptr<CommonRemoting::RemotingClientContext> transportContext;
    RscReader reader;
    RscWriter writer;
    RscClient* client;
    CommonRemoting::RemotingClientContext* context;
    Phase phase = Phase::Idle;
};

} // namespace Kiv::System::Rsc::Services
