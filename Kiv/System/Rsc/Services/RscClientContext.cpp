#include "Kiv/System/Rsc/Services/RscClientContext.hpp"

#include "CommonRemoting/RemotingClientContext.hpp"
#include "Kiv/System/Rsc/Services/RscClient.hpp"
#include "Kiv/System/Rsc/Services/RscErrors.hpp"
#include "Kiv/System/Rsc/Services/RscException.hpp"
#include "Kiv/System/Security/SecurityContext.hpp"

#include <cstring>

namespace Kiv::System::Rsc::Services
{

RscClientContext::RscClientContext(RscClient& client)
    : transportContext(std::make_unique<CommonRemoting::RemotingClientContext>(client.GetSession())),
      reader(transportContext->reader, this), writer(transportContext->writer, this), client(&client),
      context(transportContext.get())
{
    if (Kiv::System::Security::SecurityContext::HasCurrent())
    {
        this->context->MakeSecure(Kiv::System::Security::SecurityContext::GetCurrent().token);
    }
}

RscClientContext::~RscClientContext()
{
    if (this->phase == Phase::InCall)
    {
        // Left between the request's header and the response's end: part of
        // the request may sit in the send buffer, part of the answer in the
        // receive buffer. An answer that ended in an exception value was read
        // to its end by the transport; everything else puts the connection out
        // of step for the next caller.
        if (!this->context->IsMessageEndRead())
        {
            try
            {
                this->client->Close(false);
            }
            catch (...)
            {
                // The connection is dropped either way; the next call reconnects.
            }
        }
    }
}

void RscClientContext::Fail()
{
    this->phase = Phase::Done;
    this->client->Close(false);
    RaiseRecorded();
}

void RscClientContext::RaiseRecorded()
{
    const CommonRemoting::RemotingErrorInfo& error = this->context->GetErrorInfo();
    const String message(error.message, strnlen(error.message, sizeof error.message));
    throw RscException(ToRscErrors(error.GetEffectiveCode()), message);
}

void RscClientContext::BeginServiceInvocationRequest(
    std::uint16_t serviceProviderHandle, std::uint16_t serviceHandle, std::uint16_t methodHandle)
{
    this->phase = Phase::InCall;
    if (!this->context->BeginServiceInvocationRequest(serviceProviderHandle, serviceHandle, methodHandle))
    {
        Fail();
    }
}

void RscClientContext::EndServiceInvocationRequest()
{
    if (!this->context->EndServiceInvocationRequest())
    {
        Fail();
    }
}

void RscClientContext::BeginServiceInvocationResponse(
    std::uint16_t serviceProviderHandle, std::uint16_t serviceHandle, std::uint16_t methodHandle)
{
    if (!this->context->BeginServiceInvocationResponse(serviceProviderHandle, serviceHandle, methodHandle))
    {
        Fail();
    }
    if (this->context->HasError())
    {
        // An error answer, read to its end: the connection stays in step.
        this->phase = Phase::Done;
        RaiseRecorded();
    }
}

void RscClientContext::EndServiceInvocationResponse()
{
    if (!this->context->EndServiceInvocationResponse())
    {
        Fail();
    }
    this->phase = Phase::Done;
    if (this->context->HasError())
    {
        RaiseRecorded();
    }
}

} // namespace Kiv::System::Rsc::Services
