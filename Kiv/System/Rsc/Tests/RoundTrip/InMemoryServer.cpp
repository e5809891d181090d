#include "Kiv/System/Rsc/Tests/RoundTrip/InMemoryServer.hpp"

#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/RemotingAbort.hpp"
#include "CommonRemoting/Tests/MemoryTransportStream.hpp"
#include "CommonRemoting/Tests/WireTestSupport.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/NotAuthorizedException.hpp"
#include "Kiv/System/Rsc/Services/IRscServiceStub.hpp"
#include "Kiv/System/Rsc/Services/RscException.hpp"
#include "Kiv/System/Rsc/Services/RscServerContext.hpp"

namespace Kiv::System::Rsc::Tests::RoundTrip
{

using Services::RscErrors;

std::optional<ServedError> InMemoryServer::Serve(
    const std::vector<std::uint8_t>& request, std::vector<std::uint8_t>& response)
{
    lastRequest = request;
    lastResponse.clear();
    CommonRemoting::Tests::MemoryTransportStream input(request);
    CommonRemoting::Tests::MemoryTransportStream output;
    CommonRemoting::Tests::StreamContext transport(&input, &output, nullptr, dataTagging);
    auto& header = transport.header;
    auto& reader = transport.reader;
    auto& writer = transport.writer;
    try
    {
        int headerError = 0;
        if (!header.Read(reader, headerError))
        {
            return ServedError{RscErrors::ProtocolViolation, "bad request header"};
        }
        Services::RscServerContext context(reader, writer);
        stub->Invoke(header.methodHandle, context);
        reader.ReadTag(0xFF);
        std::uint8_t extra = 0;
        std::int32_t error = 0;
        if (reader.ReadStreamData(&extra, 1, error, false) > 0)
        {
            return ServedError{RscErrors::ProtocolViolation, "request not consumed exactly"};
        }
        writer.WriteTag(0xFF);
        output.Flush(false);
    }
    catch (const RequestAborted& aborted)
    {
        return ServedError{aborted.code, aborted.message};
    }
    catch (const Kiv::System::Commons::NotAuthorizedException& e)
    {
        return ServedError{RscErrors::NotAuthorized, e.GetMessage().GetStdString()};
    }
    catch (const Services::RscException& e)
    {
        return ServedError{e.GetErrorCode(), e.GetMessage().GetStdString()};
    }
    catch (const Kiv::Exception& e)
    {
        return ServedError{RscErrors::GeneralError, e.GetMessage().GetStdString()};
    }
    catch (const CommonRemoting::RemotingAbort& abort)
    {
        return ServedError{Services::ToRscErrors(abort.GetErrorCode()), abort.GetMessage()};
    }
    catch (const CommonRemoting::CommonRemotingException& e)
    {
        return ServedError{Services::ToRscErrors(e.GetErrorCode()), "transport"};
    }
    response = output.Sent();
    lastResponse = response;
    return std::nullopt;
}

} // namespace Kiv::System::Rsc::Tests::RoundTrip
