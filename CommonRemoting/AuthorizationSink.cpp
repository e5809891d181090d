#include "CommonRemoting/AuthorizationSink.hpp"

#include "CommonRemoting/CRemotingServiceProviderBase.hpp"
#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/RemotingCommand.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingServerContext.hpp"
#include "CommonRemoting/RemotingServerSession.hpp"
#include "CommonRemoting/SecuritySessionContext.hpp"

#include <string>

namespace CommonRemoting
{

using Internal::RemotingLog;

namespace
{
const char* const MissingContext = "Missing security context.";
const char* const MissingAuthorizator = "Missing IAuthorizator instance.";
} // namespace

AuthorizationSink::AuthorizationSink(Channel& channel) : ChannelSinkBase(channel) {}

AuthorizationSink::~AuthorizationSink() = default;

bool AuthorizationSink::ProcessRequest(RemotingServerSession& session, RemotingServerContext& context)
{
    const RemotingHeader& header = context.header;
    const unsigned connectionId = static_cast<unsigned>(context.GetConnectionId());
    const std::uint32_t token = header.HasSecurityToken() ? header.securityToken : 0;
    SecuritySessionContext* securityContext = session.GetSecurityContext();
    IAuthorizator* authority = this->authorizator.load();

    if (header.HasSecurityToken())
    {
        if (securityContext == nullptr)
        {
            context.AbortConnection(RemotingErrorCode::InvalidArgument, MissingContext);
        }
        if (!securityContext->HasSecurityToken(token))
        {
            RemotingLog::Write(RemotingLog::LogLevel::Critical,
                "Use of invalid token: connectionId=%08X, securityToken=%08X", connectionId, token);
            context.AbortConnection(RemotingErrorCode::InvalidSecurityToken);
        }
        if (authority == nullptr)
        {
            context.AbortConnection(RemotingErrorCode::InvalidArgument, MissingAuthorizator);
        }
        authority->ProlongSessions(securityContext);
        if (!securityContext->HasSecurityToken(token))
        {
            RemotingLog::Write(RemotingLog::LogLevel::Warning,
                "Use of expired token: connectionId=%08X, securityToken=%08X", connectionId, token);
            context.AbortRequest(RemotingErrorCode::InvalidSecurityToken);
        }
    }

    if (header.command == static_cast<std::uint16_t>(RemotingCommand::InvokeService))
    {
        if (authority == nullptr)
        {
            context.AbortConnection(RemotingErrorCode::InvalidArgument, MissingAuthorizator);
        }
        if (securityContext == nullptr)
        {
            context.AbortConnection(RemotingErrorCode::InvalidArgument, MissingContext);
        }
        // A service the dispatch did not select is on its way to another
        // process: it is checked all the same, with the names known here.
        const char* providerName = "";
        const char* serviceName = "";
        std::string forwardedProvider;
        std::string forwardedService;
        const IForwardedServiceDirectory* forwarded = this->forwardedServices.load();
        if (context.currentService != nullptr)
        {
            providerName = context.currentService->providerName != nullptr ? context.currentService->providerName : "";
            serviceName = context.GetCurrentServiceName();
        }
        else if (forwarded != nullptr &&
            forwarded->TryGetForwardedServiceNames(session.GetConnectionId(), header.serviceProviderHandle,
                header.serviceHandle, forwardedProvider, forwardedService))
        {
            providerName = forwardedProvider.c_str();
            serviceName = forwardedService.c_str();
        }
        else if (const CRemotingServiceProviderBase* provider = context.GetCurrentServiceProvider())
        {
            providerName = provider->GetName();
        }
        const int method = header.methodHandle;
        if (!authority->IsServiceCallAllowed(token, providerName, serviceName, method))
        {
            RemotingLog::Write(RemotingLog::LogLevel::Warning,
                "ABORTED invocation: connectionId=%08X, securityToken=%08X, provider=%s, service=%s, method=%d",
                connectionId, token, providerName, serviceName, method);
            context.AbortRequest(RemotingErrorCode::NotAuthorized);
        }
    }
    return PassRequest(session, context);
}

void AuthorizationSink::CloseSession(RemotingServerSession& session)
{
    ChannelSinkBase::CloseSession(session);
    IAuthorizator* authority = this->authorizator.load();
    SecuritySessionContext* securityContext = session.GetSecurityContext();
    if (securityContext != nullptr && authority != nullptr)
    {
        authority->CloseSessions(securityContext);
    }
}

} // namespace CommonRemoting
