#include "CommonRemoting/ServiceInvocationSink.hpp"

#include "CommonRemoting/RemotingCommand.hpp"
#include "CommonRemoting/RemotingServerContext.hpp"
#include "CommonRemoting/RemotingServiceBase.hpp"

namespace CommonRemoting
{

ServiceInvocationSink::ServiceInvocationSink(Channel& channel) : ChannelSinkBase(channel)
{
}

ServiceInvocationSink::~ServiceInvocationSink() = default;

bool ServiceInvocationSink::ProcessRequest(RemotingServerSession& session, RemotingServerContext& context)
{
    if (context.header.command == static_cast<std::uint16_t>(RemotingCommand::InvokeService))
    {
        if (RemotingServiceBase* service = context.GetCurrentService())
        {
            service->Invoke(context);
            return true;
        }
    }
    return PassRequest(session, context);
}

} // namespace CommonRemoting
