#pragma once

#include "CommonRemoting/ChannelSinkBase.hpp"
#include "CommonRemoting/RemotingCommand.hpp"

#include <vector>

namespace CommonRemoting
{

class Channel;
class RemotingServerContext;
class RemotingServerSession;
class RemotingServiceBroker;

// The dispatch of a server's sink chain: reads the header of every request,
// checks the protocol version, and answers the commands that resolve names and
// handles (connect, disconnect, get service, get service provider, get service
// by provider handle, get service handles). A service invocation gets its
// service selected and goes on to the next sink; what neither the sink nor a
// registered handler knows is refused with 0x40000004.
//
// Further command numbers can be handled by registered handlers (the IPC
// broker of the main process adds its commands); they are added during
// set-up, before the server accepts connections, and read without a lock
// afterwards. The built-in commands cannot be taken over.
class RemotingServiceBrokerSink : public ChannelSinkBase
{
public:
    // Returns the verdict on the connection: true keeps it open.
    using CommandHandler = bool (*)(void* context, RemotingServerContext& serverContext);

    // The broker is the server's and outlives the sink.
    RemotingServiceBrokerSink(Channel& channel, RemotingServiceBroker& broker);
    ~RemotingServiceBrokerSink() override;

    // False when a handler for that number is registered already (the first
    // one stays) or the handler is null.
    bool AddCommandHandler(RemotingCommand command, void* context, CommandHandler handler);

    bool ProcessRequest(RemotingServerSession& session, RemotingServerContext& context) override;

    bool ProcessConnectCommand(RemotingServerSession& session, RemotingServerContext& context);
    bool ProcessDisconnectCommand(RemotingServerSession& session, RemotingServerContext& context);
    bool ProcessGetServiceCommand(RemotingServerSession& session, RemotingServerContext& context);
    bool ProcessInvokeServiceCommand(RemotingServerSession& session, RemotingServerContext& context);
    bool ProcessGetServiceExtCommand(RemotingServerSession& session, RemotingServerContext& context);
    bool ProcessGetServiceProviderCommand(RemotingServerSession& session, RemotingServerContext& context);
    bool ProcessGetServiceHandlesCommand(RemotingServerSession& session, RemotingServerContext& context);

    RemotingServiceBroker& GetBroker() const noexcept { return this->broker; }

private:
    struct CommandHandlerEntry
    {
        RemotingCommand command;
        void* context;
        CommandHandler handler;
    };

    RemotingServiceBroker& broker;
    std::vector<CommandHandlerEntry> commandHandlers;
};

} // namespace CommonRemoting
