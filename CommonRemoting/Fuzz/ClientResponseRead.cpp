// Reads arbitrary bytes as the server's answer on a client session: the
// response header that must answer the request, an error body into the error
// information, and the results up to the response's end. The first byte
// picks the session (bit 0 data tagging) and the reading (bit 1 the header
// and an error body instead of an invocation response, bit 2 the error
// body's end tag); the rest is what the server sent.
// Bad input must end in a failed exchange with its error recorded, never in
// a crash, a hang or an unbounded allocation.
#include "CommonRemoting/RemotingClientContext.hpp"
#include "CommonRemoting/RemotingSession.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "CommonRemoting/Tests/ServerSideTestSupport.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Tests/FuzzProcessOnce.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

// The request the answer is read for.
constexpr std::uint16_t Provider = 5;
constexpr std::uint16_t Service = 6;
constexpr std::uint16_t Method = 7;

void Require(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Kiv::System::Commons::Tests::SetUpFuzzProcessOnce();
    if (size == 0)
    {
        return 0;
    }
    const std::uint8_t mode = data[0];
    CommonRemoting::ServerSettings settings;
    auto endPoint = std::make_shared<CommonRemoting::Tests::MemoryEndPoint>(
        settings, std::vector<std::uint8_t>(data + 1, data + size));
    CommonRemoting::RemotingSession session(settings, endPoint, 0);
    session.SetDataTagging((mode & 1) != 0);
    CommonRemoting::RemotingClientContext context(session);
    try
    {
        if ((mode & 2) != 0)
        {
            if (context.ReadHeader())
            {
                // A refused error body is recorded as the exchange's error.
                Require(context.ReadError((mode & 4) != 0) || context.HasError());
            }
        }
        else if (context.BeginServiceInvocationResponse(Provider, Service, Method))
        {
            (void)context.Run([&] { context.reader.SkipDataTagMessage(); });
            (void)context.EndServiceInvocationResponse();
        }
        else
        {
            // A response that does not answer the request is an error of the exchange.
            Require(context.HasError());
        }
    }
    catch (const Kiv::Exception&)
    {
        // Refused by the system's own error.
    }
    return 0;
}
