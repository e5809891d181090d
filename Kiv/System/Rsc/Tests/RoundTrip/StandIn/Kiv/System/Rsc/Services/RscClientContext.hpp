#pragma once

// Test stand-in of the client side of one call, with only what generated
// proxies use: the four invocation steps and the call's writer and reader. The
// request goes to the client's in-memory server when it ends; an error the
// server reports is raised as RscException with its code and text when the
// response begins. It goes away when the real RSC call contexts exist.
#include "CommonRemoting/RemotingHeader.hpp"
#include "CommonRemoting/Tests/MemoryTransportStream.hpp"
#include "CommonRemoting/Tests/WireTestSupport.hpp"
#include "Kiv/BasicString.hpp"
#include "Kiv/System/Rsc/Services/RscClient.hpp"
#include "Kiv/System/Rsc/Services/RscException.hpp"
#include "Kiv/System/Rsc/Services/RscReader.hpp"
#include "Kiv/System/Rsc/Services/RscWriter.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace Kiv::System::Rsc::Services
{

class RscClientContext
{
public:
    explicit RscClientContext(RscClient& client)
        : client(client), transport(&responseStream, &requestStream, nullptr, client.server.dataTagging, true),
          writer(transport.writer, this), reader(transport.reader, this)
    {
        transport.header.versionAndFlags = static_cast<std::uint16_t>(client.server.protocolVersion |
            (client.server.dataTagging ? CommonRemoting::RemotingHeader::DataTaggingFlag : 0));
    }
    RscClientContext(const RscClientContext&) = delete;
    RscClientContext& operator=(const RscClientContext&) = delete;

    RscWriter& GetWriter() noexcept { return writer; }
    RscReader& GetReader() noexcept { return reader; }

    void BeginServiceInvocationRequest(std::uint16_t providerHandle, std::uint16_t serviceHandle, std::uint16_t method)
    {
        transport.header.serviceProviderHandle = providerHandle;
        transport.header.serviceHandle = serviceHandle;
        transport.header.methodHandle = method;
        transport.header.Write(transport.writer);
    }
    void EndServiceInvocationRequest()
    {
        transport.writer.WriteTag(0xFF);
        requestStream.Flush(false);
        std::vector<std::uint8_t> response;
        error = client.server.Serve(requestStream.Sent(), response);
        responseStream.input = std::move(response);
    }
    void BeginServiceInvocationResponse(std::uint16_t providerHandle, std::uint16_t serviceHandle, std::uint16_t method)
    {
        if (error)
        {
            throw RscException(error->code, String(error->message));
        }
        CommonRemoting::RemotingHeader response;
        int code = 0;
        if (!response.Read(transport.reader, code) || response.serviceProviderHandle != providerHandle ||
            response.serviceHandle != serviceHandle || response.methodHandle != method)
        {
            throw RscException(RscErrors::ProtocolViolation, "Invalid response header of service invocation");
        }
    }
    void EndServiceInvocationResponse()
    {
        transport.reader.ReadTag(0xFF);
        std::uint8_t extra = 0;
        std::int32_t code = 0;
        if (transport.reader.ReadStreamData(&extra, 1, code, false) > 0)
        {
            throw RscException(RscErrors::ProtocolViolation, "response not consumed exactly");
        }
    }

private:
    RscClient& client;
    CommonRemoting::Tests::MemoryTransportStream requestStream;
    CommonRemoting::Tests::MemoryTransportStream responseStream;
    CommonRemoting::Tests::StreamContext transport;
    RscWriter writer;
    RscReader reader;
    std::optional<Kiv::System::Rsc::Tests::RoundTrip::ServedError> error;
};

} // namespace Kiv::System::Rsc::Services
