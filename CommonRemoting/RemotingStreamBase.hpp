#pragma once

#include "CommonRemoting/StreamBuffer.hpp"
#include "CommonRemoting/StreamSettings.hpp"

#include <atomic>
#include <cstdint>

namespace CommonRemoting
{

// The byte stream under a remoting connection: buffers both directions over a
// non-blocking transport, waits with the settings' time-outs, and, with
// datagramming on, frames each message as length-prefixed chunks (signed 32-bit
// little-endian) closed by the end marker -1. The transport supplies the six
// abstract operations.
class RemotingStreamBase
{
public:
    enum State : std::int32_t
    {
        Ok = 0,
        ClosedByPeer = 1,
        Closed = 2,
        Timeout = 3,
        WouldBlock = 4,
        BufferError = 5,
        EndOfDatagram = 6,
        FramingError = 8,
        OtherError = -1
    };

    static constexpr std::int32_t EndMarker = -1;

    explicit RemotingStreamBase(const StreamSettings& settings);
    virtual ~RemotingStreamBase();
    RemotingStreamBase(const RemotingStreamBase&) = delete;
    RemotingStreamBase& operator=(const RemotingStreamBase&) = delete;

    void SetDatagramming(bool on);
    bool IsDatagramming() const noexcept { return this->datagramming; }

    // Up to n bytes of the current message; the count, 0 when the peer closed, -1 on error.
    std::int32_t ReadData(std::uint8_t* bytes, std::int32_t offset, std::int32_t n, bool wait);
    bool ReadDatagramEndTag();
    // The short path of ReadData for the tagged reader: takes exactly n bytes
    // when they all wait in the receive buffer (and, with datagramming, inside
    // the current chunk), with the state ReadData leaves after such a read.
    // false takes nothing; the caller then goes the full way through ReadData,
    // which keeps every wait, framing and error rule in one place.
    bool TryReadBuffered(std::uint8_t* bytes, std::int32_t n) noexcept
    {
        if (this->closed.load(std::memory_order_relaxed) || (this->datagramming && this->receiveChunkLeft < n) || !this->receiveBuffer.TakeExactly(bytes, n))
        {
            return false;
        }
        this->state = Ok;
        if (this->datagramming)
        {
            this->receiveChunkLeft -= n;
        }
        return true;
    }
    std::int32_t WriteBufferedData(const std::uint8_t* bytes, std::int32_t offset, std::int32_t n, bool wait);
    // The short path of WriteBufferedData: stores all n bytes when they fit the
    // send buffer as they are; false stores nothing (go through WriteBufferedData).
    bool TryWriteBuffered(const std::uint8_t* bytes, std::int32_t n) noexcept
    {
        return !this->closed.load(std::memory_order_relaxed) && this->sendChunkLeft <= 0 &&
               n <= this->sendBuffer.GetUsableSize() && this->sendBuffer.PutExactly(bytes, n);
    }
    bool Flush(bool endOfDatagram);
    bool SkipData(std::int64_t n);
    bool SkipDatagram();
    bool CopyDatagram(RemotingStreamBase& target);
    void Close(bool force);

    std::int32_t GetLastReceiveError() const noexcept;
    std::int32_t GetLastSendError() const noexcept;
    std::int32_t GetState() const noexcept { return this->state; }
    void SetState(std::int32_t value) noexcept { this->state = value; }
    bool IsClosed() const noexcept { return this->closed.load(); }
    std::int32_t GetReceiveChunkLeft() const noexcept { return this->receiveChunkLeft; }
    // Received bytes held in the receive buffer and not read yet (a pipelined
    // request may already be there while the transport has nothing more).
    std::int32_t GetBufferedReceiveCount() const noexcept { return this->receiveBuffer.GetCount(); }

    // Receiving fails with the time-out state once milliseconds have passed
    // from now, however the bytes trickle in (below 1: no deadline); the
    // serving thread sets it for one request and clears it afterwards.
    void SetReceiveDeadline(std::int32_t milliseconds);
    void ClearReceiveDeadline() noexcept { this->receiveDeadline = -1; }

    // The waiting loops over the transport (used by the buffers as well).
    std::int32_t ReceiveData(std::uint8_t* bytes, std::int32_t offset, std::int32_t n, bool waitAll);
    std::int32_t SendData(const std::uint8_t* bytes, std::int32_t offset, std::int32_t n, bool waitAll);

protected:
    // Each returns the count moved, 0 when the peer closed, below 0 on error
    // with the state set (WouldBlock: nothing now, try again).
    virtual std::int32_t ReceiveBlocking(std::uint8_t* bytes, std::int32_t n) = 0;
    virtual std::int32_t SendBlocking(const std::uint8_t* bytes, std::int32_t n) = 0;
    virtual std::int32_t ReceiveNonBlocking(std::uint8_t* bytes, std::int32_t n) = 0;
    virtual std::int32_t SendNonBlocking(const std::uint8_t* bytes, std::int32_t n) = 0;
    virtual bool FlushInternal() = 0;
    virtual void CloseInternal(bool force) = 0;

    void SetLastNativeError(std::int32_t error) noexcept { this->lastNativeError = error; }
    // How long the transport call now running may wait for its transport to
    // become ready, in milliseconds: what is left of the time-out of the
    // waiting loop that called it (-1 without limit), 0 outside such a loop.
    std::int32_t GetTransportWaitTime() const noexcept { return this->transportWaitTime; }

private:
    std::int32_t ReadBufferedData(std::uint8_t* bytes, std::int32_t offset, std::int32_t n, bool wait);
    std::int32_t WriteData(const std::uint8_t* bytes, std::int32_t offset, std::int32_t n, bool wait);
    bool SendDatagramTag(std::int32_t length);
    // The next chunk length into length; the read's result (4, 0 closed, -1 failed).
    std::int32_t ReadDatagramTag(std::int32_t& length, bool wait);
    // Drops (or copies into target) the rest of the current chunk.
    bool DrainChunk(RemotingStreamBase* target);
    bool CopyDatagramTo(RemotingStreamBase* target);

    StreamSettings settings;
    StreamBuffer receiveBuffer;
    StreamBuffer sendBuffer;
    // Atomics: Close may come from another thread (a forced stop) while the
    // serving thread reads and writes them.
    std::atomic<std::int32_t> state{Ok};
    std::atomic<std::int32_t> lastNativeError{0};
    bool datagramming = false;
    std::int32_t receiveChunkLeft = 0;
    std::int32_t sendChunkLeft = 0;
    std::atomic<bool> closed{false};
    std::int32_t transportWaitTime = 0;
    // Tick count (milliseconds) at which receiving gives up; -1: none.
    std::int64_t receiveDeadline = -1;
};

} // namespace CommonRemoting
