// Serves one command request, or reads one command response as a client, from
// arbitrary bytes. The first byte picks the command (low 4 bits), the side
// (bit 4) and data tagging (bit 5); the rest is a datagram-framed message.
#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/BinaryWriter2.hpp"
#include "CommonRemoting/ConnectCommand.hpp"
#include "CommonRemoting/DisconnectCommand.hpp"
#include "CommonRemoting/GetServiceCommand.hpp"
#include "CommonRemoting/GetServiceExtCommand.hpp"
#include "CommonRemoting/GetServiceHandlesCommand.hpp"
#include "CommonRemoting/GetServiceProviderCommand.hpp"
#include "CommonRemoting/IpcGetServiceInfo5Command.hpp"
#include "CommonRemoting/IpcGetServiceInfoCommand.hpp"
#include "CommonRemoting/IpcGetServiceInfoExtCommand.hpp"
#include "CommonRemoting/IpcGetServiceProviderInfoCommand.hpp"
#include "CommonRemoting/IpcRegisterApplicationCommand.hpp"
#include "CommonRemoting/IpcRegisterServiceCommand.hpp"
#include "CommonRemoting/IpcRegisterServiceProviderCommand.hpp"
#include "CommonRemoting/RemotingContext.hpp"
#include "CommonRemoting/Tests/MemoryTransportStream.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
using namespace CommonRemoting;

std::unique_ptr<RemotingCommandBase> MakeCommand(int which)
{
    switch (which)
    {
    case 0: return std::make_unique<ConnectCommand>();
    case 1: return std::make_unique<DisconnectCommand>();
    case 2: return std::make_unique<GetServiceCommand>();
    case 3: return std::make_unique<GetServiceExtCommand>();
    case 4: return std::make_unique<GetServiceProviderCommand>();
    case 5: return std::make_unique<GetServiceHandlesCommand>();
    case 6: return std::make_unique<IpcGetServiceProviderInfoCommand>();
    case 7: return std::make_unique<IpcGetServiceInfoCommand>();
    case 8: return std::make_unique<IpcRegisterServiceProviderCommand>();
    case 9: return std::make_unique<IpcRegisterServiceCommand>();
    case 10: return std::make_unique<IpcRegisterApplicationCommand>();
    case 11: return std::make_unique<IpcGetServiceInfo5Command>();
    default: return std::make_unique<IpcGetServiceInfoExtCommand>();
    }
}

// Client commands that need names get some.
void Name(RemotingCommandBase& command)
{
    if (auto* c = dynamic_cast<GetServiceProviderCommand*>(&command))
    {
        RemotingCommandBase::SetName(c->serviceProviderName, "P");
    }
    else if (auto* c = dynamic_cast<IpcGetServiceProviderInfoCommand*>(&command))
    {
        RemotingCommandBase::SetName(c->serviceProviderName, "P");
    }
    else if (auto* c = dynamic_cast<IpcGetServiceInfoCommand*>(&command))
    {
        RemotingCommandBase::SetName(c->serviceName, "S");
    }
    else if (auto* c = dynamic_cast<IpcRegisterServiceProviderCommand*>(&command))
    {
        RemotingCommandBase::SetName(c->serviceProviderName, "P");
        RemotingCommandBase::SetName(c->applicationName, "A");
    }
    else if (auto* c = dynamic_cast<IpcRegisterApplicationCommand*>(&command))
    {
        RemotingCommandBase::SetName(c->applicationName, "A");
    }
    else if (auto* c = dynamic_cast<IpcGetServiceInfoExtCommand*>(&command))
    {
        RemotingCommandBase::SetName(c->serviceName, "S");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    const std::uint8_t mode = data[0];
    Tests::MemoryTransportStream stream(std::vector<std::uint8_t>(data + 1, data + size));
    stream.SetDatagramming(true);
    const bool tagging = (mode & 0x20) != 0;
    RemotingContext context(&stream, &stream, tagging);
    context.SetClientSide((mode & 0x10) == 0);
    auto command = MakeCommand(mode & 0x0F);
    context.Run([&] {
        if ((mode & 0x10) != 0)
        {
            int error = 0;
            if (context.header.Read(context.reader, error) && command->ProcessRequest(context))
            {
                command->ProcessResponse(context);
            }
        }
        else
        {
            Name(*command);
            command->Process(context);
        }
    });
    return 0;
}
