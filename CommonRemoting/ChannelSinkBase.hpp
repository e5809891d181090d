#pragma once

#include "CommonRemoting/CRemotingObject.hpp"

#include <memory>
#include <string>

namespace CommonRemoting
{

class Channel;
class RemoteEndPointBase;
class RemotingServerContext;
class RemotingServerSession;
struct ServerSettings;

// One stage of a channel's request pipeline. A sink looks at the request (the
// decoded header in the context), handles what belongs to it and answers, or
// hands the request on to the next sink.
//
// The links and the settings are set by the channel when it links the sink in
// (Channel::InsertSinkAfter / InsertSinkBefore); the chain is built before the
// first connection is registered and is not changed while requests flow, so
// the links are read without a lock.
class ChannelSinkBase : public CRemotingObject
{
public:
    explicit ChannelSinkBase(Channel& channel);
    virtual ~ChannelSinkBase();
    ChannelSinkBase(const ChannelSinkBase&) = delete;
    ChannelSinkBase& operator=(const ChannelSinkBase&) = delete;

    // The verdict on the connection: true keeps it open (the request was
    // handled or needs nothing more), false ends it.
    virtual bool ProcessRequest(RemotingServerSession& session, RemotingServerContext& context) = 0;
    // Passed along the chain; false at its end.
    virtual bool ProcessConnect(const std::string& text, std::shared_ptr<RemoteEndPointBase>& endPoint);
    // Passed along the chain; nothing at its end.
    virtual void ProcessDisconnect(const std::shared_ptr<RemoteEndPointBase>& endPoint);
    // Called once when a session ends; sinks that keep per-session state drop
    // it and then pass the call on.
    virtual void CloseSession(RemotingServerSession& session);

    Channel& GetChannel() const noexcept { return this->channel; }
    ChannelSinkBase* GetNext() const noexcept { return this->next; }
    ChannelSinkBase* GetPrevious() const noexcept { return this->previous; }
    // Null until the sink is linked into a chain.
    const ServerSettings* GetSettings() const noexcept { return this->settings; }

protected:
    // The pass-on rule: the next sink's verdict, false at the end of the chain.
    bool PassRequest(RemotingServerSession& session, RemotingServerContext& context);

private:
    friend class Channel;

    const ServerSettings* settings = nullptr;
    Channel& channel;
    ChannelSinkBase* next = nullptr;
    ChannelSinkBase* previous = nullptr;
};

} // namespace CommonRemoting
