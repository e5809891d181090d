#pragma once

#include "CommonRemoting/RemotingContext.hpp"

namespace CommonRemoting
{

class CRemotingServiceProviderBase;
class RemotingServerSession;
class RemotingServiceBase;
class RemotingServiceBroker;
struct RemotingServiceInfo;

// The context of one request on a server session: a remoting context that
// also knows the session, the service broker and the service instance the
// request addresses. Channel sinks and services receive it. Used by one thread.
class RemotingServerContext : public RemotingContext
{
public:
    explicit RemotingServerContext(RemotingServerSession& session);
    // Copies the context part, the broker, the session and the current
    // service; disconnectRequested starts false. Must be armed by its own user.
    RemotingServerContext(const RemotingServerContext& other);
    ~RemotingServerContext() override;
    RemotingServerContext& operator=(const RemotingServerContext&) = delete;

    // The service of currentService, or null.
    RemotingServiceBase* GetCurrentService() const;
    // The service name of currentService, or "" when there is none (never null).
    const char* GetCurrentServiceName() const;
    // The broker's provider for the request header's provider handle; null
    // when there is no broker or no such provider.
    CRemotingServiceProviderBase* GetCurrentServiceProvider() const;
    // The session has a security context, or the request header carries the token flag.
    bool IsSecurityContextRequired() const;

    // Set by the dispatch sink before commands are processed; null before.
    RemotingServiceBroker* serviceBroker = nullptr;
    // The session the request arrived on.
    RemotingServerSession* serverSession;
    // The service instance an invocation addresses; set by the dispatch sink.
    RemotingServiceInfo* currentService = nullptr;
    // The request was the client's Disconnect command.
    bool disconnectRequested = false;
};

} // namespace CommonRemoting
