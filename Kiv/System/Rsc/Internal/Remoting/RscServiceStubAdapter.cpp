#include "Kiv/System/Rsc/Internal/Remoting/RscServiceStubAdapter.hpp"

#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/RemotingAbort.hpp"
#include "CommonRemoting/RemotingServerContext.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/NotAuthorizedException.hpp"
#include "Kiv/System/Rsc/Services/IRscServiceStub.hpp"
#include "Kiv/System/Rsc/Services/RscErrors.hpp"
#include "Kiv/System/Rsc/Services/RscException.hpp"
#include "Kiv/System/Rsc/Services/RscServerContext.hpp"
#include "Kiv/System/Security/Internal/SecurityChannelContext.hpp"
#include "Kiv/System/Security/Internal/SecurityChannelInfo.hpp"

#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace Kiv::System::Rsc::Internal::Remoting
{

using Kiv::System::Commons::Diagnostics::Logging::LogFormat;
using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
using Kiv::System::Rsc::Services::RscErrors;
using Kiv::System::Rsc::Services::RscException;
using Kiv::System::Rsc::Services::RscServerContext;
using Kiv::System::Security::Internal::SecurityChannelContext;
using Kiv::System::Security::Internal::SecurityChannelInfo;

namespace
{
// How a call that an exception ended is answered: the caught exception is
// reduced to this before the abort, so that it is finished and the call's
// contexts have ended when the transport leaves the adapter.
struct PendingAbort
{
    bool connection = false;
    RscErrors code = RscErrors::GeneralError;
    std::string message;
};

constexpr const char* InvokeFailed = "Exception occurs while invoking service method '{0}:{1}': {2}";
} // namespace

RscServiceStubAdapter::RscServiceStubAdapter(std::shared_ptr<Kiv::System::Rsc::Services::IRscServiceStub> stub)
    : stub(std::move(stub))
{
}

RscServiceStubAdapter::~RscServiceStubAdapter() = default;

void RscServiceStubAdapter::Invoke(int methodHandle, CommonRemoting::RemotingServerContext& context)
{
    std::optional<PendingAbort> pending;
    {
        RscServerContext serverContext(context);
        // The provider's own text, valid while the session lives; never null.
        const char* const serviceName = context.GetCurrentServiceName();
        const auto& channel = serverContext.GetChannelInfo();
        const SecurityChannelInfo channelInfo(
            channel.GetGatewayId(), channel.GetConnectionId(), channel.IsEncrypted(), channel.IsAuthorized());
        SecurityChannelContext channelContext(channelInfo, serverContext);
        try
        {
            LogFormat(log, LogLevel::Trace, "Invoking Rsc service operation '{0}:{1}'", serviceName, methodHandle);
            this->stub->Invoke(methodHandle, serverContext);
            LogFormat(log, LogLevel::Trace, "Invoked Rsc service operation '{0}:{1}'", serviceName, methodHandle);
            return;
        }
        catch (const CommonRemoting::RemotingAbort&)
        {
            // An abort of the transport (the stub's own, an unknown method, a
            // broken argument) has answered already and goes to the transport.
            throw;
        }
        catch (const Kiv::System::Commons::NotAuthorizedException& e)
        {
            LogFormat(log, LogLevel::Error, InvokeFailed, serviceName, methodHandle, e.ToString().GetStdString());
            pending = PendingAbort{false, RscErrors::NotAuthorized, e.GetMessage().GetStdString()};
        }
        catch (const RscException& e)
        {
            LogFormat(log, LogLevel::Error, InvokeFailed, serviceName, methodHandle, e.ToString().GetStdString());
            pending = PendingAbort{false, e.GetErrorCode(), e.GetMessage().GetStdString()};
        }
        catch (const Kiv::Exception& e)
        {
            LogFormat(log, LogLevel::Error, InvokeFailed, serviceName, methodHandle, e.ToString().GetStdString());
            pending = PendingAbort{false, RscErrors::GeneralError, e.GetMessage().GetStdString()};
        }
        catch (const std::exception& e)
        {
            // The connection ends and the caller may only see that it closed:
            // the log is where the text remains.
            LogFormat(log, LogLevel::Error, InvokeFailed, serviceName, methodHandle, std::string(e.what()));
            pending = PendingAbort{true, RscErrors::GeneralError, e.what()};
        }
        catch (const CommonRemoting::CommonRemotingException& e)
        {
            LogFormat(log, LogLevel::Error, InvokeFailed, serviceName, methodHandle, e.ToString());
            pending = PendingAbort{true, Services::ToRscErrors(e.GetErrorCode()), e.GetMessage()};
        }
        catch (...)
        {
            LogFormat(log, LogLevel::Error, "Unspecified exception occurs while invoking service method '{0}:{1}'",
                serviceName, methodHandle);
            pending = PendingAbort{true, RscErrors::GeneralError, RscException::DefaultMessage.GetStdString()};
        }
    }
    // The channel, server and security contexts of the call have ended here.
    const std::int32_t code = Services::ToTransportCode(pending->code);
    if (pending->connection)
    {
        context.AbortConnection(code, pending->message.c_str());
    }
    context.AbortInvocation(code, pending->message.c_str());
}

} // namespace Kiv::System::Rsc::Internal::Remoting
