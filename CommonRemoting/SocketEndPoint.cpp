#include "CommonRemoting/SocketEndPoint.hpp"

#include "CommonRemoting/IpcSettings.hpp"
#include "CommonRemoting/RemotingPlatformFactory.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "CommonRemoting/TcpSettings.hpp"

namespace CommonRemoting
{

SocketEndPoint::SocketEndPoint(const Url& url, const TcpSettings& settings, const ServerSettings& serverSettings)
    : RemoteEndPointBase(url, settings.sessionTimeout, serverSettings, ChannelInfo::Empty),
      stream(RemotingPlatformFactory::CreateSocket(true, settings), serverSettings.streamSettings)
{
}

SocketEndPoint::SocketEndPoint(const Url& url, const IpcSettings& settings, const ServerSettings& serverSettings)
    : RemoteEndPointBase(url, settings.sessionTimeout, serverSettings, ChannelInfo::Empty),
      stream(RemotingPlatformFactory::CreateSocket(true, settings), serverSettings.streamSettings)
{
}

SocketEndPoint::SocketEndPoint(const Url& url, std::int32_t sessionTimeout, const ServerSettings& serverSettings,
    std::shared_ptr<RemotingSocketBase> socket, const ChannelInfo& channelInfo)
    : RemoteEndPointBase(url, sessionTimeout, serverSettings, channelInfo),
      stream(std::move(socket), serverSettings.streamSettings)
{
}

SocketEndPoint::~SocketEndPoint()
{
    Close(false);
}

bool SocketEndPoint::Connect()
{
    const std::shared_ptr<RemotingSocketBase>& socket = this->stream.GetSocket();
    if (socket == nullptr)
    {
        return false;
    }
    int error = 0;
    return socket->Connect(GetUrl(), error);
}

void SocketEndPoint::Close(bool force)
{
    std::lock_guard<std::mutex> guard(this->streamMutex);
    if (!force && IsClosedLocked())
    {
        return;
    }
    this->stream.Close(force);
}

bool SocketEndPoint::WaitForData()
{
    std::shared_ptr<RemotingSocketBase> socket;
    {
        std::lock_guard<std::mutex> guard(this->streamMutex);
        if (IsClosedLocked())
        {
            return false;
        }
        // A pipelined request may have come in with the previous one: the
        // socket has nothing more to report, yet the request is there.
        if (this->stream.GetBufferedReceiveCount() > 0)
        {
            return true;
        }
        socket = this->stream.GetSocket();
    }
    if (socket == nullptr)
    {
        return false;
    }
    // Blocks without the lock, so that a close from another thread can shut
    // the socket down and so end the wait.
    const bool ready = socket->WaitUntilReady(false, GetTimeout());
    std::lock_guard<std::mutex> guard(this->streamMutex);
    if (IsClosedLocked())
    {
        return false;
    }
    if (!ready)
    {
        this->stream.SetState(RemotingStreamBase::Timeout);
        return false;
    }
    // Ready or failed: the socket's own check without waiting tells which and records it.
    return this->stream.HasData(0);
}

bool SocketEndPoint::IsClosed()
{
    std::lock_guard<std::mutex> guard(this->streamMutex);
    return IsClosedLocked();
}

bool SocketEndPoint::IsClosedLocked() const
{
    return this->stream.GetState() == RemotingStreamBase::Closed || this->stream.IsClosed();
}

} // namespace CommonRemoting
