#include "CommonRemoting/InProcEndPoint.hpp"

#include "CommonRemoting/RemotingCommand.hpp"
#include "CommonRemoting/RemotingCommandBase.hpp"
#include "CommonRemoting/RemotingServerContext.hpp"
#include "CommonRemoting/RemotingServiceBase.hpp"

namespace CommonRemoting
{

bool InProcEndPoint::ProcessRequest(RemotingServerSession&, RemotingServerContext& context)
{
    if (context.header.command == static_cast<std::uint16_t>(RemotingCommand::InvokeService))
    {
        return InvokeService(context);
    }
    if (RemotingCommandBase* command = context.GetCommand())
    {
        return command->Process(context);
    }
    return false;
}

bool InProcEndPoint::InvokeService(RemotingServerContext& context)
{
    if (RemotingServiceBase* service = context.GetCurrentService())
    {
        service->Invoke(context);
    }
    return false;
}

} // namespace CommonRemoting
