#include "CommonRemoting/RemotingServiceBrokerSink.hpp"

#include "CommonRemoting/CRemotingServiceProviderBase.hpp"
#include "CommonRemoting/ConnectCommand.hpp"
#include "CommonRemoting/DisconnectCommand.hpp"
#include "CommonRemoting/GetServiceCommand.hpp"
#include "CommonRemoting/GetServiceExtCommand.hpp"
#include "CommonRemoting/GetServiceHandlesCommand.hpp"
#include "CommonRemoting/GetServiceProviderCommand.hpp"
#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingServerContext.hpp"
#include "CommonRemoting/RemotingServerSession.hpp"
#include "CommonRemoting/RemotingServiceBroker.hpp"

#include <cstring>

namespace CommonRemoting
{

using Internal::RemotingLog;

namespace
{
constexpr int HighestVersion = RemotingHeader::CurrentVersion;

unsigned IdOf(const RemotingServerContext& context)
{
    return static_cast<unsigned>(context.GetConnectionId());
}

std::uint16_t CommandOf(RemotingCommand command)
{
    return static_cast<std::uint16_t>(command);
}

// A command's request has been read to its last byte: an abort further down
// the chain must not skip anything more on its behalf (the sized body is gone,
// and what follows is the next request).
void MarkRequestRead(RemotingServerContext& context)
{
    context.SetMessageEndRead(true);
}
} // namespace

RemotingServiceBrokerSink::RemotingServiceBrokerSink(Channel& channel, RemotingServiceBroker& broker)
    : ChannelSinkBase(channel), broker(broker)
{
}

RemotingServiceBrokerSink::~RemotingServiceBrokerSink() = default;

bool RemotingServiceBrokerSink::AddCommandHandler(RemotingCommand command, void* context, CommandHandler handler)
{
    if (handler == nullptr)
    {
        return false;
    }
    for (const CommandHandlerEntry& entry : this->commandHandlers)
    {
        if (entry.command == command)
        {
            return false;
        }
    }
    this->commandHandlers.push_back(CommandHandlerEntry{command, context, handler});
    return true;
}

bool RemotingServiceBrokerSink::ProcessRequest(RemotingServerSession& session, RemotingServerContext& context)
{
    context.serviceBroker = &this->broker;

    int error = 0;
    if (!context.header.Read(context.reader, error))
    {
        if (error == 0)
        {
            return true;
        }
        if (error == RemotingErrorCode::ConnectionClosed)
        {
            RemotingLog::Write(RemotingLog::LogLevel::Error,
                "Reading of remoting header failed, connectionId=%08X, errorCode=ConnRemotelyClosed", IdOf(context));
            return false;
        }
        RemotingLog::Write(RemotingLog::LogLevel::Error,
            "Reading of remoting header failed, connectionId=%08X, errorCode=%08X", IdOf(context),
            static_cast<unsigned>(error));
        context.writer.WriteError(true, RemotingContext::ErrorCategory, static_cast<std::uint32_t>(error),
            "Reading remoting header failed");
        return false;
    }

    const std::uint16_t command = context.header.command;
    if (command == CommandOf(RemotingCommand::Connect))
    {
        bool result = ProcessConnectCommand(session, context);
        if (!result)
        {
            RemotingLog::Write(RemotingLog::LogLevel::Error,
                "RemotingServiceBrokerSink: ProcessConnectCommand() failed, connectionId=%08X", IdOf(context));
        }
        return result;
    }
    if (command == CommandOf(RemotingCommand::Disconnect))
    {
        return ProcessDisconnectCommand(session, context);
    }

    const int version = context.header.GetVersion();
    if (version > HighestVersion)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error, "Illegal remoting version (%d) of request", version);
        if (context.IsDatagramming())
        {
            context.AbortRequest(RemotingErrorCode::UnsupportedVersion);
        }
        if (command != CommandOf(RemotingCommand::GetService))
        {
            return false;
        }
        // The version-1 error form is the one that a client of any generation
        // reads, so a client too new for this server learns it here.
        context.reader.Skip(context.header.dataLength);
        context.writer.WriteError1xx(true, static_cast<std::uint32_t>(RemotingErrorCode::UnsupportedVersion),
            nullptr);
        return true;
    }

    using Handler = bool (RemotingServiceBrokerSink::*)(RemotingServerSession&, RemotingServerContext&);
    Handler handler = nullptr;
    const char* handlerName = nullptr;
    switch (static_cast<RemotingCommand>(command))
    {
    case RemotingCommand::GetService:
        handler = &RemotingServiceBrokerSink::ProcessGetServiceCommand;
        handlerName = "ProcessGetServiceCommand";
        break;
    case RemotingCommand::InvokeService:
        handler = &RemotingServiceBrokerSink::ProcessInvokeServiceCommand;
        handlerName = "ProcessInvokeServiceCommand";
        break;
    case RemotingCommand::GetServiceExt:
        handler = &RemotingServiceBrokerSink::ProcessGetServiceExtCommand;
        handlerName = "ProcessGetServiceExtCommand";
        break;
    case RemotingCommand::GetServiceProvider:
        handler = &RemotingServiceBrokerSink::ProcessGetServiceProviderCommand;
        handlerName = "ProcessGetServiceProviderCommand";
        break;
    case RemotingCommand::GetServiceHandles:
        handler = &RemotingServiceBrokerSink::ProcessGetServiceHandlesCommand;
        handlerName = "ProcessGetServiceHandlesCommand";
        break;
    default:
        break;
    }
    if (handler != nullptr)
    {
        bool result = (this->*handler)(session, context);
        if (!result)
        {
            RemotingLog::Write(RemotingLog::LogLevel::Error, "RemotingServiceBrokerSink: %s() failed, connectionId=%08X",
                handlerName, IdOf(context));
        }
        return result;
    }

    for (const CommandHandlerEntry& entry : this->commandHandlers)
    {
        if (CommandOf(entry.command) == command)
        {
            return entry.handler(entry.context, context);
        }
    }

    RemotingLog::Write(RemotingLog::LogLevel::Error, "Invalid command ID (%d)", static_cast<int>(command));
    // Skips exactly what the unknown command carried (its sized body, or its
    // datagram), so that the next request is read from its first byte.
    context.AbortRequest(RemotingErrorCode::UnknownCommand, "Invalid command ID in remoting header");
}

bool RemotingServiceBrokerSink::ProcessConnectCommand(RemotingServerSession& session, RemotingServerContext& context)
{
    ConnectCommand command;
    if (!command.ProcessRequest(context))
    {
        return true;
    }
    MarkRequestRead(context);
    RemotingLog::Write(RemotingLog::LogLevel::Debug, "Remote client connected, connectionId = %08X",
        static_cast<unsigned>(session.GetConnectionId()));
    // The next requests of the session are read and written with the mode the
    // client asked for; datagramming is never granted.
    session.SetDataTagging(command.dataTagging);
    return command.ProcessResponse(context);
}

bool RemotingServiceBrokerSink::ProcessDisconnectCommand(RemotingServerSession&, RemotingServerContext& context)
{
    DisconnectCommand command;
    if (command.ProcessRequest(context))
    {
        MarkRequestRead(context);
        command.ProcessResponse(context);
    }
    context.disconnectRequested = true;
    return false;
}

bool RemotingServiceBrokerSink::ProcessGetServiceCommand(RemotingServerSession& session, RemotingServerContext& context)
{
    GetServiceCommand command;
    if (!command.ProcessRequest(context))
    {
        return true;
    }
    MarkRequestRead(context);
    RemotingLog::Write(RemotingLog::LogLevel::Debug, "Service requested from default serviceProvider: %s",
        command.serviceName);

    RemotingServiceInfo* info =
        session.GetServiceInfoInternal(RemotingServiceBroker::DefaultProviderHandle, command.serviceName);
    if (info != nullptr && info->serviceHandle != 0)
    {
        command.serviceHandle = info->serviceHandle;
    }
    else if (CRemotingServiceProviderBase* provider =
                 this->broker.GetServiceProvider(static_cast<int>(RemotingServiceBroker::DefaultProviderHandle)))
    {
        info = provider->GetServiceInfoInternal(command.serviceName, session);
        command.serviceHandle = info != nullptr ? info->serviceHandle : 0;
    }
    else
    {
        // Clients probe with this name to learn the protocol generation; no
        // need to log their question.
        if (std::strcmp(command.serviceName, "RemotingVersionDetectionService") != 0)
        {
            RemotingLog::Write(RemotingLog::LogLevel::Debug, "Invalid service %s requested", command.serviceName);
        }
        command.serviceHandle = 0;
    }
    return command.ProcessResponse(context);
}

bool RemotingServiceBrokerSink::ProcessInvokeServiceCommand(RemotingServerSession& session,
    RemotingServerContext& context)
{
    RemotingServiceInfo* info =
        session.GetServiceInfo(context.header.serviceHandle, context.header.serviceProviderHandle);
    if (info == nullptr)
    {
        // A sink further down may know the handles (forwarding); at the end of
        // the chain nobody does and the session ends the connection.
        return PassRequest(session, context);
    }
    context.currentService = info;
    if (GetNext() == nullptr)
    {
        // Nobody behind the dispatch invokes it: its body stays unread and the
        // next request could not be found.
        return false;
    }
    GetNext()->ProcessRequest(session, context);
    return true;
}

bool RemotingServiceBrokerSink::ProcessGetServiceExtCommand(RemotingServerSession& session,
    RemotingServerContext& context)
{
    GetServiceExtCommand command;
    if (!command.ProcessRequest(context))
    {
        return true;
    }
    MarkRequestRead(context);
    RemotingLog::Write(RemotingLog::LogLevel::Debug, "Service requested from serviceProvider %d: %s",
        static_cast<int>(command.serviceProviderHandle), command.serviceName);

    const std::uint16_t requestedProvider = command.serviceProviderHandle;
    RemotingServiceInfo* info = session.GetServiceInfoInternal(requestedProvider, command.serviceName);
    if (info == nullptr || info->serviceHandle == 0)
    {
        info = nullptr;
        if (CRemotingServiceProviderBase* provider = this->broker.GetServiceProvider(static_cast<int>(requestedProvider)))
        {
            info = provider->GetServiceInfoInternal(command.serviceName, session);
            if (info != nullptr && info->serviceHandle == 0)
            {
                info = nullptr;
            }
        }
    }
    if (info != nullptr)
    {
        command.serviceProviderHandle = info->providerHandle;
        command.serviceHandle = info->serviceHandle;
        return command.ProcessResponse(context);
    }

    command.serviceHandle = 0;
    if (GetNext() != nullptr)
    {
        context.SetCommand(&command);
        GetNext()->ProcessRequest(session, context);
        context.SetCommand(nullptr);
    }
    if (command.serviceHandle == 0)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Debug, "Unknown service requested: '%s'", command.serviceName);
        command.serviceProviderHandle = requestedProvider;
    }
    return command.ProcessResponse(context);
}

bool RemotingServiceBrokerSink::ProcessGetServiceProviderCommand(RemotingServerSession& session,
    RemotingServerContext& context)
{
    GetServiceProviderCommand command;
    if (!command.ProcessRequest(context))
    {
        return true;
    }
    MarkRequestRead(context);
    if (CRemotingServiceProviderBase* provider = this->broker.GetServiceProvider(command.serviceProviderName))
    {
        command.serviceProviderHandle = provider->GetHandle();
    }
    else if (GetNext() != nullptr)
    {
        context.SetCommand(&command);
        GetNext()->ProcessRequest(session, context);
        context.SetCommand(nullptr);
    }
    return command.ProcessResponse(context);
}

bool RemotingServiceBrokerSink::ProcessGetServiceHandlesCommand(RemotingServerSession& session,
    RemotingServerContext& context)
{
    GetServiceHandlesCommand command;
    if (!command.ProcessRequest(context))
    {
        return true;
    }
    MarkRequestRead(context);
    RemotingLog::Write(RemotingLog::LogLevel::Debug, "Service requested from serviceProvider %s: %s",
        command.serviceProviderName, command.serviceName);

    std::uint16_t providerHandle = 0;
    RemotingServiceInfo* info = session.GetServiceInfoInternal(command.serviceProviderName, command.serviceName);
    if (info == nullptr || info->serviceHandle == 0)
    {
        info = nullptr;
        if (CRemotingServiceProviderBase* provider = this->broker.GetServiceProvider(command.serviceProviderName))
        {
            providerHandle = provider->GetHandle();
            info = provider->GetServiceInfoInternal(command.serviceName, session);
            if (info != nullptr && info->serviceHandle == 0)
            {
                info = nullptr;
            }
        }
    }
    if (info != nullptr)
    {
        command.serviceProviderHandle = info->providerHandle;
        command.serviceHandle = info->serviceHandle;
        return command.ProcessResponse(context);
    }

    command.serviceProviderHandle = providerHandle;
    command.serviceHandle = 0;
    if (GetNext() != nullptr)
    {
        context.SetCommand(&command);
        GetNext()->ProcessRequest(session, context);
        context.SetCommand(nullptr);
    }
    if (command.serviceHandle == 0)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Debug, "Unknown service requested: '%s'", command.serviceName);
        command.serviceProviderHandle = providerHandle;
    }
    return command.ProcessResponse(context);
}

} // namespace CommonRemoting
