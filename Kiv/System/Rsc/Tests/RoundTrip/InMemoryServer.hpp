#pragma once

#include "Kiv/System/Rsc/Services/RscErrors.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Kiv::System::Rsc::Services
{
class IRscServiceStub;
}

namespace Kiv::System::Rsc::Tests::RoundTrip
{

// How a request ended when it was not answered normally: what an error
// response would carry to the caller.
struct ServedError
{
    Services::RscErrors code;
    std::string message;
};

// Leaves a stub when it ends its request without answering (the transport's
// abort of the real server context).
struct RequestAborted
{
    Services::RscErrors code;
    std::string message;
};

// The server end of an in-memory connection: serves one request (header,
// arguments, end tag) with a stub and keeps the bytes of both directions. It
// answers like the stub adapter would (error responses for exceptions of the
// system's family) and insists that the stub consumed the request exactly.
class InMemoryServer
{
public:
    // The response bytes, or the error the caller receives.
    std::optional<ServedError> Serve(const std::vector<std::uint8_t>& request, std::vector<std::uint8_t>& response);

    Services::IRscServiceStub* stub = nullptr;
    bool dataTagging = true;
    int protocolVersion = 4;
    std::uint16_t serviceHandle = 7;

    std::vector<std::uint8_t> lastRequest;
    std::vector<std::uint8_t> lastResponse;
};

} // namespace Kiv::System::Rsc::Tests::RoundTrip
