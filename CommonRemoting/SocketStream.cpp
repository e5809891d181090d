#include "CommonRemoting/SocketStream.hpp"

#include <algorithm>

namespace CommonRemoting
{

SocketStream::SocketStream(std::shared_ptr<RemotingSocketBase> socket, const StreamSettings& settings)
    : RemotingStreamBase(settings), socket(std::move(socket))
{
    SetState(this->socket ? Ok : BufferError);
    SetLastNativeError(0);
}

SocketStream::~SocketStream() = default;

std::int32_t SocketStream::MapErrorCode(RemotingSocketError error)
{
    switch (error)
    {
    case RemotingSocketBase::NoError:
    case RemotingSocketBase::ConnectionLost:
    case RemotingSocketBase::TimedOut:
    case RemotingSocketBase::WouldBlock:
    case RemotingSocketBase::NotInitialized:
        return error;
    default:
        return OtherError;
    }
}

std::int32_t SocketStream::Transfer(std::uint8_t* receiveBytes, const std::uint8_t* sendBytes, std::int32_t n)
{
    if (!this->socket)
    {
        return -1;
    }
    if (this->socket->IsDown())
    {
        if (GetState() == Ok)
        {
            SetState(Closed);
        }
        return -1;
    }
    const bool forSend = sendBytes != nullptr;
    // A blocking socket would otherwise wait past the stream's time-out.
    if (!this->socket->WaitUntilReady(forSend, GetTransportWaitTime()))
    {
        SetState(WouldBlock);
        return -1;
    }
    int error = 0;
    const std::int32_t result = forSend ? this->socket->Send(sendBytes, std::min(n, MaxSendStep), error)
                                        : this->socket->Receive(receiveBytes, n, error);
    SetLastNativeError(error);
    if (result <= 0)
    {
        SetState(MapErrorCode(error));
    }
    return result;
}

std::int32_t SocketStream::ReceiveNonBlocking(std::uint8_t* bytes, std::int32_t n)
{
    return Transfer(bytes, nullptr, n);
}

std::int32_t SocketStream::SendNonBlocking(const std::uint8_t* bytes, std::int32_t n)
{
    return Transfer(nullptr, bytes, n);
}

std::int32_t SocketStream::ReceiveBlocking(std::uint8_t* bytes, std::int32_t n)
{
    return ReceiveNonBlocking(bytes, n);
}

std::int32_t SocketStream::SendBlocking(const std::uint8_t* bytes, std::int32_t n)
{
    return SendNonBlocking(bytes, n);
}

bool SocketStream::HasData(std::int32_t timeout)
{
    if (!this->socket || this->socket->IsDown())
    {
        return false;
    }
    int error = 0;
    const bool available = this->socket->IsDataAvailable(timeout, error);
    SetLastNativeError(error);
    SetState(MapErrorCode(error));
    return available;
}

bool SocketStream::FlushInternal()
{
    return true;
}

void SocketStream::CloseInternal(bool)
{
    if (this->socket)
    {
        this->socket->Shutdown();
    }
}

} // namespace CommonRemoting
