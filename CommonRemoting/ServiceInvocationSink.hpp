#pragma once

#include "CommonRemoting/ChannelSinkBase.hpp"

namespace CommonRemoting
{

class Channel;
class RemotingServerContext;
class RemotingServerSession;

// Performs a service invocation whose service the dispatch sink has selected
// (the context's current service): calls the service's Invoke with the
// context. Anything else goes on to the next sink.
class ServiceInvocationSink : public ChannelSinkBase
{
public:
    explicit ServiceInvocationSink(Channel& channel);
    ~ServiceInvocationSink() override;

    bool ProcessRequest(RemotingServerSession& session, RemotingServerContext& context) override;
};

} // namespace CommonRemoting
