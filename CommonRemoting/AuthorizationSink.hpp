#pragma once

#include "CommonRemoting/ChannelSinkBase.hpp"
#include "CommonRemoting/IAuthorizator.hpp"
#include "CommonRemoting/IForwardedServiceDirectory.hpp"

#include <atomic>

namespace CommonRemoting
{

// Guards the request path of a gateway with authorization, behind the
// dispatch: refuses requests whose security token is unknown on the
// connection (the connection ends) or has expired (the request is refused),
// and asks the authorizator whether each service invocation may be made.
//
// Every invocation is asked about, also one without a token and one that the
// dispatch did not select a service of its own for (it is forwarded to
// another process): the authorizator then hears the names the gateway knows
// (empty where it knows none) and token 0. An invocation without a security
// context or without an authorizator ends the connection.
//
// The authorizator is set by the gateway that builds the chain, before the
// server accepts connections; it is read atomically and not owned.
class AuthorizationSink : public ChannelSinkBase
{
public:
    explicit AuthorizationSink(Channel& channel);
    ~AuthorizationSink() override;

    void SetAuthorizator(IAuthorizator* value) noexcept { this->authorizator.store(value); }
    IAuthorizator* GetAuthorizator() const noexcept { return this->authorizator.load(); }
    // Names the services a session reached through forwarding, so that their
    // calls are judged by service name; set with the authorizator, not owned.
    void SetForwardedServices(const IForwardedServiceDirectory* value) noexcept { this->forwardedServices.store(value); }

    bool ProcessRequest(RemotingServerSession& session, RemotingServerContext& context) override;
    // The rest of the chain first, then the authorizator closes the
    // connection's sessions.
    void CloseSession(RemotingServerSession& session) override;

private:
    std::atomic<IAuthorizator*> authorizator{nullptr};
    std::atomic<const IForwardedServiceDirectory*> forwardedServices{nullptr};
};

} // namespace CommonRemoting
