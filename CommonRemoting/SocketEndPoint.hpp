#pragma once

#include "CommonRemoting/RemoteEndPointBase.hpp"
#include "CommonRemoting/SocketStream.hpp"

#include <cstdint>
#include <memory>
#include <mutex>

namespace CommonRemoting
{

struct IpcSettings;
struct TcpSettings;

// A remote end point over a transport socket: the outgoing end of a client
// (made unconnected from a URL and its settings) or the server's end of an
// accepted connection. Both streams are the one SocketStream over the socket.
//
// Close may come from another thread while the serving thread waits in
// WaitForData: the close shuts the socket down, which releases the wait. The
// stream's own state is touched only under streamMutex, which the wait does
// not hold while it blocks.
class SocketEndPoint : public RemoteEndPointBase
{
public:
    // Outgoing TCP end point (no TLS transport in this build: an encrypted
    // request gives an end point without socket, which cannot connect).
    SocketEndPoint(const Url& url, const TcpSettings& settings, const ServerSettings& serverSettings);
    // Outgoing IPC end point.
    SocketEndPoint(const Url& url, const IpcSettings& settings, const ServerSettings& serverSettings);
    // The server's end of an accepted connection.
    SocketEndPoint(const Url& url, std::int32_t sessionTimeout, const ServerSettings& serverSettings,
        std::shared_ptr<RemotingSocketBase> socket, const ChannelInfo& channelInfo);
    // Closes without force.
    ~SocketEndPoint() override;

    // Connects the socket to the stored URL; false without a socket or when the
    // connection failed.
    bool Connect() override;
    void Close(bool force) override;
    // True at once when the stream holds received bytes that were not read
    // yet (a pipelined request); false when closed; otherwise waits up to the
    // session time-out for the socket. A wait that ran out leaves the stream
    // in state Timeout.
    bool WaitForData() override;
    bool IsClosed() override;
    RemotingStreamBase* GetOutputStream() override { return &this->stream; }
    RemotingStreamBase* GetInputStream() override { return &this->stream; }

    SocketStream& GetStream() noexcept { return this->stream; }

private:
    bool IsClosedLocked() const;

    std::mutex streamMutex;
    SocketStream stream;
};

} // namespace CommonRemoting
