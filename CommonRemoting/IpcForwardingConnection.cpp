#include "CommonRemoting/IpcForwardingConnection.hpp"

#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/DataPump.hpp"
#include "CommonRemoting/RemotingClientContext.hpp"
#include "CommonRemoting/RemotingCommandBase.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingPlatformFactory.hpp"
#include "CommonRemoting/RemotingServerContext.hpp"
#include "CommonRemoting/RemotingServerSession.hpp"
#include "CommonRemoting/RemotingStreamBase.hpp"
#include "CommonRemoting/Url.hpp"

#include <mutex>

namespace CommonRemoting
{

namespace
{
const char* const NotConnected = "Invalid operation: This client is not connected yet";
const char* const NoFraming = "Could not forward IPC data because datagramming or tagging is not active.";
const char* const HostClosed = "Remote ipc server closed connection";

// Which half of a relay an abort ended.
enum class RelayPhase
{
    None,
    Request,
    Response
};

std::int32_t CodeOf(const RemotingAbort& abort)
{
    return abort.GetErrorCode() != 0 ? abort.GetErrorCode() : abort.GetResultCode();
}
} // namespace

IpcForwardingConnection::IpcForwardingConnection(const char* applicationName)
    : address(applicationName != nullptr ? applicationName : ""), mutex(RemotingPlatformFactory::CreateMutex())
{
}

IpcForwardingConnection::~IpcForwardingConnection()
{
    if (IsConnected())
    {
        Disconnect();
    }
}

bool IpcForwardingConnection::Connect()
{
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    return this->client.TryConnect(Url(this->address));
}

void IpcForwardingConnection::Disconnect()
{
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    this->client.Close(true);
}

bool IpcForwardingConnection::IsConnected() const
{
    return this->client.IsConnected();
}

void IpcForwardingConnection::RequireConnected() const
{
    if (!IsConnected())
    {
        throw CommonRemotingException(0, NotConnected);
    }
}

bool IpcForwardingConnection::ProcessCommand(RemotingCommandBase& command, RemotingServerContext& context)
{
    RequireConnected();
    std::int32_t code = 0;
    bool answered = false;
    {
        std::lock_guard<RemotingMutexBase> guard(*this->mutex);
        answered = this->client.RunCommand(command, code);
        if (!answered && code == RemotingErrorCode::ConnectionClosed)
        {
            this->client.Close(false);
        }
    }
    if (!answered && code != 0)
    {
        // The locks are released: the abort leaves this frame.
        context.AbortRequest(code);
    }
    return answered;
}

bool IpcForwardingConnection::ProcessService(RemotingServerContext& context)
{
    RequireConnected();
    RelayPhase failed = RelayPhase::None;
    RemotingAbort abort;
    bool gatewaySideFailed = false;
    bool noFraming = false;
    {
        std::lock_guard<RemotingMutexBase> guard(*this->mutex);
        std::lock_guard<RemotingMutexBase> clientGuard(*this->client.GetMutex());
        RemotingSession* clientSession = this->client.GetSession();
        if (clientSession == nullptr)
        {
            throw CommonRemotingException(0, NotConnected);
        }
        RemotingClientContext clientContext(*clientSession);
        RemotingContext requestContext(context.GetReaderStream(), clientContext.GetWriterStream(), context);
        RemotingContext responseContext(clientContext.GetReaderStream(), context.GetWriterStream(), context);
        const RemotingServerSession* gatewaySession = context.serverSession;
        if (gatewaySession != nullptr && gatewaySession->GetSecurityContext() != nullptr &&
            !context.header.HasSecurityToken())
        {
            // The hosting process learns that the call came through a secured channel.
            requestContext.MakeSecure(0);
        }
        if (!context.IsDatagramming() && !context.HasDataTagging())
        {
            noFraming = true;
        }
        else if (!requestContext.TryRun(
                     [&] {
                         DataPump requestPump(requestContext.reader, requestContext.writer);
                         requestContext.header.Write(requestContext.writer);
                         RemotingStreamBase* hostStream = requestContext.GetWriterStream();
                         if (!hostStream->Flush(false))
                         {
                             requestContext.writer.AbortConnection(hostStream->GetLastSendError());
                         }
                         if (context.IsDatagramming())
                         {
                             requestPump.PumpDatagramRequest(true);
                         }
                         else
                         {
                             requestPump.PumpDataTagRequest(true);
                         }
                     },
                     abort))
        {
            failed = RelayPhase::Request;
            gatewaySideFailed = requestContext.GetReaderStream()->GetLastReceiveError() != 0;
        }
        else if (!responseContext.TryRun(
                     [&] {
                         DataPump responsePump(responseContext.reader, responseContext.writer);
                         if (context.IsDatagramming())
                         {
                             responsePump.PumpDatagramResponse(true);
                         }
                         else
                         {
                             responsePump.PumpDataTagResponse(true);
                         }
                     },
                     abort))
        {
            failed = RelayPhase::Response;
            gatewaySideFailed = responseContext.GetWriterStream()->GetLastSendError() != 0;
        }
        if (failed != RelayPhase::None)
        {
            // Whatever broke the relay, the hosting process has part of a
            // request or the rest of a response pending: the connection is out
            // of step and would hand the next relay a stale answer. The next
            // resolution connects afresh.
            this->client.Close(false);
        }
    }
    // The aborts below leave this frame: every lock is released by now.
    if (noFraming)
    {
        context.AbortRequest(RemotingErrorCode::InvalidArgument, NoFraming);
    }
    if (failed == RelayPhase::None)
    {
        return true;
    }
    const std::int32_t code = CodeOf(abort);
    // A hosting process that died is met as a closed connection, or, when the
    // request is written to it first, as a failed send: either way the
    // caller learns that the service connection is gone.
    const bool transportLost = code == RemotingErrorCode::ConnectionClosed || code == RemotingErrorCode::SendError ||
        code == RemotingErrorCode::ReceiveError;
    if (transportLost && !gatewaySideFailed)
    {
        context.AbortConnection(RemotingErrorCode::ServiceConnectionMissing, HostClosed);
    }
    if (code != RemotingErrorCode::ConnectionClosed)
    {
        context.AbortRequest(code);
    }
    context.AbortRequest(RemotingErrorCode::ConnectionClosed);
}

} // namespace CommonRemoting
