#include "CommonRemoting/RemotingClient.hpp"

#include "CommonRemoting/Channel.hpp"
#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/ConnectCommand.hpp"
#include "CommonRemoting/DisconnectCommand.hpp"
#include "CommonRemoting/GetServiceExtCommand.hpp"
#include "CommonRemoting/GetServiceHandlesCommand.hpp"
#include "CommonRemoting/GetServiceProviderCommand.hpp"
#include "CommonRemoting/Internal/ClientConnector.hpp"
#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/RemoteEndPointBase.hpp"
#include "CommonRemoting/RemotingClientContext.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingPlatformFactory.hpp"
#include "CommonRemoting/RemotingSession.hpp"
#include "CommonRemoting/RemotingSettings.hpp"
#include "CommonRemoting/RemotingStreamBase.hpp"
#include "CommonRemoting/RscType.hpp"
#include "CommonRemoting/ServerSettings.hpp"

#include <mutex>
#include <vector>

namespace CommonRemoting
{

using Internal::RemotingLog;

namespace
{
// The client channel made by CreateClientChannel and the settings it points
// to; both live as long as the process.
struct OwnedClientChannel
{
    std::mutex mutex;
    ServerSettings settings;
    std::unique_ptr<Channel> channel;
};

OwnedClientChannel& Owned()
{
    static OwnedClientChannel owned;
    return owned;
}

const char* const CommandFailed = "Could not process remoting command";

// Nothing may follow a response: the command has read all of it. Bytes that
// came in with it and are left in the receive buffer show a response the
// command did not understand (an error body in place of the answer of a
// command that does not look for one); they are dropped and the connection
// counts as out of step. The one exception is the end tag of an error body
// that the server finished at once (an abort), which the refused command
// leaves unread. Only what is buffered is looked at: the check must not wait.
bool IsResponseConsumed(RemotingClientContext& context, bool accepted)
{
    RemotingStreamBase* stream = context.GetReaderStream();
    if (stream == nullptr || stream->IsDatagramming())
    {
        return true;
    }
    const std::int32_t left = stream->GetBufferedReceiveCount();
    if (left <= 0)
    {
        return true;
    }
    std::vector<std::uint8_t> dropped(static_cast<std::size_t>(left));
    const std::int32_t read = stream->ReadData(dropped.data(), 0, left, false);
    return read == 1 && !accepted && dropped[0] == EndTag;
}

} // namespace

std::atomic<Channel*> RemotingClient::pClientChannel{nullptr};

RemotingClient::RemotingClient() : mutex(RemotingPlatformFactory::CreateMutex()) {}

RemotingClient::~RemotingClient()
{
    try
    {
        Close(true);
    }
    catch (...)
    {
        // A destructor cannot report; the session is gone either way.
    }
}

bool RemotingClient::CreateClientChannel(const ServerSettings& settings)
{
    OwnedClientChannel& owned = Owned();
    std::lock_guard<std::mutex> guard(owned.mutex);
    if (pClientChannel.load() != nullptr)
    {
        RemotingLog::Write(
            RemotingLog::LogLevel::Error, "Could not create client channel: client channel was yet created.");
        return false;
    }
    owned.settings = settings;
    owned.channel = std::make_unique<Channel>(owned.settings);
    pClientChannel.store(owned.channel.get());
    return BuildClientChannel();
}

bool RemotingClient::BuildClientChannel()
{
    return true;
}

void RemotingClient::Connect(const Url& url, const std::string& endPointText, const std::string& identityStore)
{
    if (!TryConnect(url, endPointText, identityStore))
    {
        throw CommonRemotingException(0, "Could not connect to: " + url.ToString());
    }
}

bool RemotingClient::TryConnect(const Url& url, const std::string& endPointText, const std::string& identityStore)
{
    Channel* channel = pClientChannel.load();
    if (channel == nullptr)
    {
        throw CommonRemotingException(0, "Client channel was not set or created yet");
    }
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    CloseSessionLocked(true);
    std::shared_ptr<RemoteEndPointBase> endPoint = Internal::ClientConnector::Connect(
        *channel, url, endPointText, identityStore, RemotingSettings::clientSettings.connectTimeout);
    if (endPoint == nullptr)
    {
        return false;
    }
    this->session = std::make_unique<RemotingSession>(channel->GetSettings(), endPoint, 0);
    this->sessionChannel = channel;
    if (!ConnectRemoting())
    {
        CloseSessionLocked(false);
        return false;
    }
    return true;
}

bool RemotingClient::ConnectRemoting()
{
    RemotingClientContext context(*this->session);
    ConnectCommand command;
    command.datagramming = false;
    command.dataTagging = true;
    bool accepted = false;
    RemotingAbort abort;
    if (!context.TryRun([&] { accepted = command.Process(context); }, abort) || !accepted)
    {
        return false;
    }
    this->session->SetDatagramming(command.datagramming);
    this->session->SetDataTagging(command.dataTagging);
    return true;
}

void RemotingClient::Authenticate(RemotingSecurityToken token)
{
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    if (this->session == nullptr)
    {
        throw CommonRemotingException(0, "RemotingClient shall be connected when authentication is applied.");
    }
    this->session->SetSecurityToken(token.GetValue());
}

void RemotingClient::RequireName(const std::string& name)
{
    if (name.size() > MaxNameLength)
    {
        throw CommonRemotingException(RemotingErrorCode::NameTooLong, "Name too long: " + name.substr(0, 32) + "...");
    }
}

std::uint16_t RemotingClient::GetServiceProviderHandle(const std::string& serviceProviderName)
{
    RequireName(serviceProviderName);
    GetServiceProviderCommand command;
    RemotingCommandBase::SetName(command.serviceProviderName, serviceProviderName);
    ProcessCommand(command);
    return command.serviceProviderHandle;
}

std::uint16_t RemotingClient::GetServiceHandle(std::uint16_t serviceProviderHandle, const std::string& serviceName)
{
    RequireName(serviceName);
    GetServiceExtCommand command;
    command.serviceProviderHandle = serviceProviderHandle;
    RemotingCommandBase::SetName(command.serviceName, serviceName);
    ProcessCommand(command);
    return command.serviceHandle;
}

void RemotingClient::GetServiceHandles(const std::string& serviceProviderName, const std::string& serviceName,
    std::uint16_t& serviceProviderHandle, std::uint16_t& serviceHandle)
{
    RequireName(serviceProviderName);
    RequireName(serviceName);
    GetServiceHandlesCommand command;
    RemotingCommandBase::SetName(command.serviceProviderName, serviceProviderName);
    RemotingCommandBase::SetName(command.serviceName, serviceName);
    ProcessCommand(command);
    serviceProviderHandle = command.serviceProviderHandle;
    serviceHandle = command.serviceHandle;
}

void RemotingClient::DisconnectRemoting()
{
    try
    {
        DisconnectCommand command;
        ProcessCommand(command);
    }
    catch (const CommonRemotingException&)
    {
        // The connection goes either way.
    }
}

void RemotingClient::Close(bool disconnect)
{
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    CloseSessionLocked(disconnect);
}

void RemotingClient::CloseSessionLocked(bool disconnect)
{
    if (this->session == nullptr)
    {
        return;
    }
    if (disconnect)
    {
        DisconnectRemoting();
    }
    if (this->session != nullptr)
    {
        std::shared_ptr<RemoteEndPointBase> endPoint = this->session->GetEndPoint();
        this->session->Close(false);
        this->session.reset();
        // A channel that keeps end points (a server's, handed to the clients)
        // does not keep the closed one.
        if (this->sessionChannel != nullptr && endPoint != nullptr)
        {
            this->sessionChannel->DeleteRemoteEndPoint(endPoint);
        }
        this->sessionChannel = nullptr;
    }
}

void RemotingClient::ProcessCommand(RemotingCommandBase& command)
{
    std::int32_t code = 0;
    if (!RunCommand(command, code))
    {
        throw CommonRemotingException(code, CommandFailed);
    }
}

bool RemotingClient::RunCommand(RemotingCommandBase& command, std::int32_t& code)
{
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    if (this->session == nullptr)
    {
        throw CommonRemotingException(0, "Invalid operation: This client is not connected yet");
    }
    bool accepted = false;
    RemotingAbort abort;
    bool aborted = false;
    bool inStep = true;
    {
        RemotingClientContext context(*this->session);
        aborted = !context.TryRun([&] { accepted = command.Process(context); }, abort);
        if (!aborted)
        {
            inStep = IsResponseConsumed(context, accepted);
        }
        else if (abort.GetKind() != RemotingAbortKind::Invocation)
        {
            inStep = false;
        }
    }
    if (!inStep)
    {
        // The connection is out of step: every later exchange would misread it.
        CloseSessionLocked(false);
    }
    if (aborted)
    {
        code = abort.GetResultCode();
        return false;
    }
    code = inStep ? 0 : RemotingErrorCode::ProtocolViolation;
    return accepted && inStep;
}

bool RemotingClient::IsConnected() const
{
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    return this->session != nullptr;
}

} // namespace CommonRemoting
