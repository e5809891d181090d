#include "CommonRemoting/RemotingStreamBase.hpp"

#include "CommonRemoting/RemotingEnvironment.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/TimeoutWatch.hpp"

#include <algorithm>

namespace CommonRemoting
{

RemotingStreamBase::RemotingStreamBase(const StreamSettings& settings) : settings(settings)
{
    this->receiveBuffer.Resize(settings.readBufferSize, 0, 0);
    this->sendBuffer.Resize(settings.writeBufferSize, 0, 0);
}

RemotingStreamBase::~RemotingStreamBase()
{
    this->receiveBuffer.Dispose();
    this->sendBuffer.Dispose();
}

void RemotingStreamBase::SetDatagramming(bool on)
{
    if (!this->sendBuffer.IsEmpty())
    {
        this->state = OtherError;
        Close(true);
        return;
    }
    this->datagramming = on;
    this->sendBuffer.SetDatagramming(on);
    this->receiveChunkLeft = 0;
    this->sendChunkLeft = 0;
}

std::int32_t RemotingStreamBase::ReceiveData(std::uint8_t* bytes, std::int32_t offset, std::int32_t n, bool waitAll)
{
    std::int32_t received = 0;
    // A first try that lets the transport wait for nothing: input that is
    // already there costs no clock reads (a message of small values refills
    // the receive buffer often). A zero time-out expires before any try.
    if (this->settings.receiveTimeout != 0)
    {
        std::int32_t result = ReceiveNonBlocking(bytes + offset, n);
        if (result > 0)
        {
            received = result;
            if (!waitAll || received >= n)
            {
                return received;
            }
        }
        else if (result == 0)
        {
            this->state = ClosedByPeer;
            Close(false);
            return 0;
        }
        else if (this->state != WouldBlock)
        {
            if (this->state == Ok)
            {
                this->state = OtherError;
            }
            return -1;
        }
    }
    TimeoutWatch watch(this->settings.receiveTimeout, true);
    for (;;)
    {
        std::int32_t waitTime = watch.GetRemaining();
        if (this->receiveDeadline >= 0)
        {
            const std::int64_t left =
                this->receiveDeadline - static_cast<std::int64_t>(RemotingEnvironment::GetTickCount());
            const auto untilDeadline = static_cast<std::int32_t>(std::max<std::int64_t>(left, 0));
            waitTime = waitTime < 0 ? untilDeadline : std::min(waitTime, untilDeadline);
            if (left <= 0)
            {
                this->state = Timeout;
                return -1;
            }
        }
        if (watch.HasTimeout())
        {
            this->state = Timeout;
            return -1;
        }
        this->transportWaitTime = waitTime;
        std::int32_t result = ReceiveNonBlocking(bytes + offset + received, n - received);
        this->transportWaitTime = 0;
        if (result > 0)
        {
            received += result;
            if (!waitAll || received >= n)
            {
                return received;
            }
            watch.Restart();
            continue;
        }
        if (result == 0)
        {
            this->state = ClosedByPeer;
            Close(false);
            return 0;
        }
        if (this->state != WouldBlock)
        {
            if (this->state == Ok)
            {
                this->state = OtherError;
            }
            return -1;
        }
        RemotingEnvironment::Sleep(RemotingEnvironment::WaitTime.load());
    }
}

void RemotingStreamBase::SetReceiveDeadline(std::int32_t milliseconds)
{
    this->receiveDeadline =
        milliseconds < 1 ? -1 : static_cast<std::int64_t>(RemotingEnvironment::GetTickCount()) + milliseconds;
}

std::int32_t RemotingStreamBase::SendData(const std::uint8_t* bytes, std::int32_t offset, std::int32_t n, bool waitAll)
{
    std::int32_t sent = 0;
    // A first try that lets the transport wait for nothing, as in ReceiveData.
    if (this->settings.sendTimeout != 0)
    {
        std::int32_t result = SendNonBlocking(bytes + offset, n);
        if (result > 0)
        {
            sent = result;
            if (sent >= n || !waitAll)
            {
                return sent;
            }
        }
        else if (result == 0)
        {
            this->state = ClosedByPeer;
            Close(false);
            return 0;
        }
        else if (!waitAll || this->state != WouldBlock)
        {
            if (this->state == ClosedByPeer)
            {
                Close(false);
                return 0;
            }
            return -1;
        }
    }
    TimeoutWatch watch(this->settings.sendTimeout, true);
    for (;;)
    {
        if (watch.HasTimeout())
        {
            this->state = Timeout;
            return -1;
        }
        this->transportWaitTime = watch.GetRemaining();
        std::int32_t result = SendNonBlocking(bytes + offset + sent, n - sent);
        this->transportWaitTime = 0;
        if (result > 0)
        {
            sent += result;
            if (sent >= n || !waitAll)
            {
                return sent;
            }
            watch.Restart();
            continue;
        }
        if (result == 0)
        {
            this->state = ClosedByPeer;
            Close(false);
            return 0;
        }
        if (waitAll && this->state == WouldBlock)
        {
            RemotingEnvironment::Sleep(RemotingEnvironment::WaitTime.load());
            continue;
        }
        if (this->state == ClosedByPeer)
        {
            Close(false);
            return 0;
        }
        return -1;
    }
}

bool RemotingStreamBase::SendDatagramTag(std::int32_t length)
{
    auto value = static_cast<std::uint32_t>(length);
    std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    return SendData(bytes, 0, 4, true) == 4;
}

std::int32_t RemotingStreamBase::ReadDatagramTag(std::int32_t& length, bool wait)
{
    std::uint8_t bytes[4];
    std::int32_t got = 0;
    while (got < 4)
    {
        std::int32_t result = ReadBufferedData(bytes, got, 4 - got, true);
        if (result <= 0)
        {
            if (result == 0 && wait)
            {
                return 0;
            }
            if (this->state == Ok || this->state == WouldBlock || got > 0)
            {
                this->state = FramingError;
            }
            return result < 0 ? -1 : 0;
        }
        got += result;
    }
    length = static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
        static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
    if (length < EndMarker)
    {
        this->state = FramingError;
        return -1;
    }
    return 4;
}

std::int32_t RemotingStreamBase::ReadData(std::uint8_t* bytes, std::int32_t offset, std::int32_t n, bool wait)
{
    // A closed stream keeps the state that says why it closed.
    if (!this->closed.load())
    {
        this->state = Ok;
    }
    if (!this->datagramming)
    {
        return ReadBufferedData(bytes, offset, n, wait);
    }
    // Zero-length chunks carry nothing; each costs 4 input bytes, so the loop ends with the input.
    while (this->receiveChunkLeft == 0 || this->receiveChunkLeft == EndMarker)
    {
        std::int32_t length = 0;
        std::int32_t result = ReadDatagramTag(length, wait);
        if (result <= 0)
        {
            return result;
        }
        this->receiveChunkLeft = length;
        if (length == EndMarker)
        {
            this->state = EndOfDatagram;
            return -1;
        }
    }
    std::int32_t result = ReadBufferedData(bytes, offset, std::min(n, this->receiveChunkLeft), wait);
    if (result > 0)
    {
        this->receiveChunkLeft -= result;
    }
    return result;
}

std::int32_t RemotingStreamBase::ReadBufferedData(std::uint8_t* bytes, std::int32_t offset, std::int32_t n, bool wait)
{
    if (this->state == Closed || this->closed.load())
    {
        // A read after the close must not look like "no data yet".
        if (this->state == Ok)
        {
            this->state = Closed;
        }
        return -1;
    }
    if (n <= 0)
    {
        return 0;
    }
    std::int32_t copied = 0;
    if (this->receiveBuffer.IsEmpty())
    {
        if (n > this->receiveBuffer.GetUsableSize())
        {
            return ReceiveData(bytes, offset, n, wait);
        }
        std::int32_t filled = this->receiveBuffer.Fill(*this, wait);
        if (filled <= 0)
        {
            return filled;
        }
    }
    copied = this->receiveBuffer.ReadData(bytes + offset, n);
    if (copied == n)
    {
        return copied;
    }
    std::int32_t remainder = n - copied;
    if (remainder > this->receiveBuffer.GetUsableSize())
    {
        std::int32_t result = ReceiveData(bytes, offset + copied, remainder, wait);
        return result > 0 ? copied + result : result;
    }
    const std::int32_t filled = this->receiveBuffer.Fill(*this, false);
    if (filled > 0)
    {
        copied += this->receiveBuffer.ReadData(bytes + offset + copied, remainder);
    }
    else if (filled < 0)
    {
        // The refill waited the whole receive time-out (or failed): the rest
        // of the value must not wait for it a second time.
        return -1;
    }
    return copied;
}

bool RemotingStreamBase::ReadDatagramEndTag()
{
    if (!this->datagramming || this->receiveChunkLeft == EndMarker)
    {
        return true;
    }
    if (this->receiveChunkLeft > 0)
    {
        return false;
    }
    // Empty chunks carry nothing, as in ReadData.
    std::int32_t length = 0;
    do
    {
        if (ReadDatagramTag(length, true) <= 0)
        {
            return false;
        }
    } while (length == 0);
    if (length != EndMarker)
    {
        this->receiveChunkLeft = length;
        this->state = FramingError;
        return false;
    }
    this->receiveChunkLeft = EndMarker;
    return true;
}

std::int32_t RemotingStreamBase::WriteBufferedData(const std::uint8_t* bytes, std::int32_t offset, std::int32_t n,
    bool wait)
{
    if (this->closed.load())
    {
        if (this->state == Ok)
        {
            this->state = Closed;
        }
        return -1;
    }
    if (n <= 0)
    {
        return 0;
    }
    if (n > this->sendBuffer.GetUsableSize() || this->sendChunkLeft > 0)
    {
        if (!this->sendBuffer.IsEmpty() && !this->sendBuffer.Flush(*this, false))
        {
            return -1;
        }
        return WriteData(bytes, offset, n, wait);
    }
    std::int32_t stored = 0;
    for (;;)
    {
        std::int32_t count = this->sendBuffer.WriteData(bytes + offset + stored, n - stored);
        stored += count;
        if (stored == n)
        {
            return n;
        }
        if (count == 0 && this->sendBuffer.IsEmpty())
        {
            this->state = BufferError;
            return -1;
        }
        if (!this->sendBuffer.Flush(*this, false))
        {
            return -1;
        }
        if (!wait)
        {
            return stored;
        }
    }
}

std::int32_t RemotingStreamBase::WriteData(const std::uint8_t* bytes, std::int32_t offset, std::int32_t n, bool wait)
{
    if (!this->datagramming)
    {
        return SendData(bytes, offset, n, wait);
    }
    std::int32_t sent = 0;
    while (this->sendChunkLeft > 0 && sent < n)
    {
        std::int32_t result = SendData(bytes, offset + sent, std::min(n - sent, this->sendChunkLeft), wait);
        if (result <= 0)
        {
            return sent > 0 ? sent : result;
        }
        sent += result;
        this->sendChunkLeft -= result;
        if (this->sendChunkLeft > 0 && !wait)
        {
            return sent;
        }
    }
    if (sent == n)
    {
        return n;
    }
    std::int32_t left = n - sent;
    if (!SendDatagramTag(left))
    {
        return -1;
    }
    this->sendChunkLeft = left;
    std::int32_t result = SendData(bytes, offset + sent, left, wait);
    if (result <= 0)
    {
        return sent > 0 ? sent : result;
    }
    this->sendChunkLeft -= result;
    return sent + result;
}

bool RemotingStreamBase::Flush(bool endOfDatagram)
{
    if (this->closed.load())
    {
        return false;
    }
    if (!this->sendBuffer.Flush(*this, endOfDatagram))
    {
        return false;
    }
    return FlushInternal();
}

bool RemotingStreamBase::SkipData(std::int64_t n)
{
    std::uint8_t scratch[256];
    while (n > 0)
    {
        std::int32_t step = static_cast<std::int32_t>(std::min<std::int64_t>(n, sizeof(scratch)));
        std::int32_t result = ReadData(scratch, 0, step, true);
        if (result <= 0)
        {
            return false;
        }
        n -= result;
    }
    return true;
}

bool RemotingStreamBase::DrainChunk(RemotingStreamBase* target)
{
    std::uint8_t scratch[256];
    while (this->receiveChunkLeft > 0)
    {
        std::int32_t step = std::min<std::int32_t>(this->receiveChunkLeft, sizeof(scratch));
        std::int32_t result = ReadBufferedData(scratch, 0, step, true);
        if (result <= 0)
        {
            return false;
        }
        this->receiveChunkLeft -= result;
        if (target != nullptr && target->WriteBufferedData(scratch, 0, result, true) != result)
        {
            return false;
        }
    }
    return true;
}

bool RemotingStreamBase::SkipDatagram()
{
    return CopyDatagramTo(nullptr);
}

bool RemotingStreamBase::CopyDatagram(RemotingStreamBase& target)
{
    return CopyDatagramTo(&target);
}

bool RemotingStreamBase::CopyDatagramTo(RemotingStreamBase* target)
{
    if (!this->datagramming || this->receiveChunkLeft == EndMarker)
    {
        return false;
    }
    if (!DrainChunk(target))
    {
        return false;
    }
    std::int32_t length = 0;
    if (ReadDatagramTag(length, true) <= 0)
    {
        return false;
    }
    this->receiveChunkLeft = length;
    return length != EndMarker;
}

void RemotingStreamBase::Close(bool force)
{
    if (!force && this->closed.load())
    {
        return;
    }
    CloseInternal(force);
    if (this->state == Ok)
    {
        this->state = Closed;
    }
    this->lastNativeError = -1;
    this->closed.store(true);
}

std::int32_t RemotingStreamBase::GetLastReceiveError() const noexcept
{
    switch (this->state)
    {
    case Ok: return 0;
    case ClosedByPeer: return RemotingErrorCode::ConnectionClosed;
    case Timeout: return RemotingErrorCode::ReceiveTimeout;
    default: return RemotingErrorCode::ReceiveError;
    }
}

std::int32_t RemotingStreamBase::GetLastSendError() const noexcept
{
    switch (this->state)
    {
    case Ok: return 0;
    case ClosedByPeer: return RemotingErrorCode::ConnectionClosed;
    case Timeout: return RemotingErrorCode::SendTimeout;
    default: return RemotingErrorCode::SendError;
    }
}

} // namespace CommonRemoting
