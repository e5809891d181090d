#include "CommonRemoting/Internal/IpcBrokerSessionSink.hpp"

#include "CommonRemoting/IpcRemotingBroker.hpp"
#include "CommonRemoting/RemotingServerSession.hpp"

namespace CommonRemoting::Internal
{

IpcBrokerSessionSink::IpcBrokerSessionSink(Channel& channel, IpcRemotingBroker& broker)
    : ChannelSinkBase(channel), broker(broker)
{
}

IpcBrokerSessionSink::~IpcBrokerSessionSink() = default;

bool IpcBrokerSessionSink::ProcessRequest(RemotingServerSession& session, RemotingServerContext& context)
{
    return PassRequest(session, context);
}

void IpcBrokerSessionSink::CloseSession(RemotingServerSession& session)
{
    this->broker.RemoveRegistrations(session.GetConnectionId());
    ChannelSinkBase::CloseSession(session);
}

} // namespace CommonRemoting::Internal
