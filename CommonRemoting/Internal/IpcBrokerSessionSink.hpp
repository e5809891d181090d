#pragma once

#include "CommonRemoting/ChannelSinkBase.hpp"

namespace CommonRemoting
{
class IpcRemotingBroker;
}

namespace CommonRemoting::Internal
{

// The IPC broker's place in its server's sink chain: requests pass it
// unchanged; when a session ends, the registrations its connection made at
// the broker go. The broker outlives the channel that owns this sink.
class IpcBrokerSessionSink : public ChannelSinkBase
{
public:
    IpcBrokerSessionSink(Channel& channel, IpcRemotingBroker& broker);
    ~IpcBrokerSessionSink() override;

    bool ProcessRequest(RemotingServerSession& session, RemotingServerContext& context) override;
    void CloseSession(RemotingServerSession& session) override;

private:
    IpcRemotingBroker& broker;
};

} // namespace CommonRemoting::Internal
