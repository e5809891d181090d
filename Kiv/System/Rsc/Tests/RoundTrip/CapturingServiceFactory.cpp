#include "Kiv/System/Rsc/Tests/RoundTrip/CapturingServiceFactory.hpp"

#include "CommonRemoting/RemotingServerContext.hpp"
#include "CommonRemoting/Tests/MemoryTransportStream.hpp"
#include "Kiv/System/Rsc/Services/IRscServiceStub.hpp"
#include "Kiv/System/Rsc/Services/RscServerContext.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/RoundTripServiceFactory.hpp"

#include <memory>
#include <utility>

namespace Kiv::System::Rsc::Tests::RoundTrip
{

namespace
{

class CapturingStub : public Services::IRscServiceStub
{
public:
    CapturingStub(std::unique_ptr<Services::IRscServiceStub> inner, WireCapture& capture)
        : inner(std::move(inner)), capture(capture)
    {
    }

    void Invoke(std::int32_t methodNumber, Services::RscServerContext& context) override
    {
        CommonRemoting::RemotingServerContext& transport = context.GetRemotingContext();
        WireCapture::Bytes body(this->capture.ExpectedRequestBody());
        if (!body.empty())
        {
            transport.reader.Read(body.data(), static_cast<std::int32_t>(body.size()));
        }
        CommonRemoting::Tests::MemoryTransportStream request(body);
        CommonRemoting::Tests::MemoryTransportStream response;
        CommonRemoting::RemotingStreamBase* realInput = transport.GetReaderStream();
        CommonRemoting::RemotingStreamBase* realOutput = transport.GetWriterStream();
        transport.SetReaderStream(&request);
        transport.SetWriterStream(&response);
        struct Restore
        {
            CommonRemoting::RemotingServerContext& transport;
            CommonRemoting::RemotingStreamBase* input;
            CommonRemoting::RemotingStreamBase* output;
            ~Restore()
            {
                this->transport.SetReaderStream(this->input);
                this->transport.SetWriterStream(this->output);
            }
        };
        {
            Restore restore{transport, realInput, realOutput};
            this->inner->Invoke(methodNumber, context);
            response.Flush(false);
        }
        WireCapture::Bytes answer = response.Sent();
        transport.writer.Write(answer.data(), static_cast<std::int32_t>(answer.size()));
        this->capture.Record(methodNumber, std::move(body), std::move(answer));
    }

private:
    std::unique_ptr<Services::IRscServiceStub> inner;
    WireCapture& capture;
};

} // namespace

void WireCapture::ExpectRequestBody(std::size_t length)
{
    std::lock_guard<std::mutex> guard(this->mutex);
    this->expectedRequestBody = length;
}

std::size_t WireCapture::ExpectedRequestBody()
{
    std::lock_guard<std::mutex> guard(this->mutex);
    return this->expectedRequestBody;
}

void WireCapture::Record(int method, Bytes requestBody, Bytes response)
{
    std::lock_guard<std::mutex> guard(this->mutex);
    this->lastMethod = method;
    this->lastRequestBody = std::move(requestBody);
    this->lastResponse = std::move(response);
}

int WireCapture::LastMethod()
{
    std::lock_guard<std::mutex> guard(this->mutex);
    return this->lastMethod;
}

WireCapture::Bytes WireCapture::LastRequestBody()
{
    std::lock_guard<std::mutex> guard(this->mutex);
    return this->lastRequestBody;
}

WireCapture::Bytes WireCapture::LastResponse()
{
    std::lock_guard<std::mutex> guard(this->mutex);
    return this->lastResponse;
}

bool CapturingServiceFactory::IsAuthorizationRequired() const
{
    return RoundTripServiceFactory::GetInstance().IsAuthorizationRequired();
}

const char* CapturingServiceFactory::GetName() const
{
    return RoundTripServiceFactory::GetInstance().GetName();
}

Services::IRscService* CapturingServiceFactory::CreateServiceImpl(
    const char* providerName, Services::IRscAuthorizator* authorizator)
{
    return RoundTripServiceFactory::GetInstance().CreateServiceImpl(providerName, authorizator);
}

Services::IRscServiceStub* CapturingServiceFactory::CreateServiceStub(
    const char* providerName, Services::IRscAuthorizator* authorizator)
{
    std::unique_ptr<Services::IRscServiceStub> inner(
        RoundTripServiceFactory::GetInstance().CreateServiceStub(providerName, authorizator));
    return new CapturingStub(std::move(inner), this->capture);
}

} // namespace Kiv::System::Rsc::Tests::RoundTrip
