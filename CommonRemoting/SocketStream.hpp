#pragma once

#include "CommonRemoting/RemotingSocketBase.hpp"
#include "CommonRemoting/RemotingStreamBase.hpp"
#include "CommonRemoting/StreamSettings.hpp"

#include <cstdint>
#include <memory>

namespace CommonRemoting
{

// A connected transport socket as the byte source and sink of a remoting
// stream. The sockets block; each transfer first waits for its socket with
// what is left of the stream's time-out, so the time-outs fire and a transfer
// that finds data costs no sleep.
class SocketStream : public RemotingStreamBase
{
public:
    // Without a socket the stream starts in state BufferError (no transport).
    SocketStream(std::shared_ptr<RemotingSocketBase> socket, const StreamSettings& settings);
    ~SocketStream() override;

    // Readable data within timeout milliseconds.
    bool HasData(std::int32_t timeout);
    const std::shared_ptr<RemotingSocketBase>& GetSocket() const noexcept { return this->socket; }

    // The stream state for a remoting socket error.
    static std::int32_t MapErrorCode(RemotingSocketError error);

protected:
    std::int32_t ReceiveBlocking(std::uint8_t* bytes, std::int32_t n) override;
    std::int32_t SendBlocking(const std::uint8_t* bytes, std::int32_t n) override;
    std::int32_t ReceiveNonBlocking(std::uint8_t* bytes, std::int32_t n) override;
    std::int32_t SendNonBlocking(const std::uint8_t* bytes, std::int32_t n) override;
    bool FlushInternal() override;
    void CloseInternal(bool force) override;

    // The most one transport send hands over. The sockets may block: a send
    // of more than the kernel has room for would then wait for the peer to
    // read, past the stream's time-out; a socket reported writable has room
    // for this much.
    static constexpr std::int32_t MaxSendStep = 4096;

private:
    std::int32_t Transfer(std::uint8_t* receiveBytes, const std::uint8_t* sendBytes, std::int32_t n);

    std::shared_ptr<RemotingSocketBase> socket;
};

} // namespace CommonRemoting
