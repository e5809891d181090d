#pragma once

#include "CommonRemoting/CRemotingObject.hpp"
#include "CommonRemoting/ChannelInfo.hpp"
#include "CommonRemoting/Url.hpp"

#include <atomic>
#include <cstdint>

namespace CommonRemoting
{

class ChannelSinkBase;
class RemotingStreamBase;
struct ServerSettings;

// The transport side of one connection: the peer's URL, the streams that
// requests are read from and answers written to, the session time-out and the
// channel information of the listener that accepted it. Shared by the
// connection, its session and the channel; the streams live as long as the
// end point.
class RemoteEndPointBase : public CRemotingObject
{
public:
    // A session time-out below 1 is stored as -1: wait without limit. The
    // channel information is copied: the listener that accepted the connection
    // may go before the connection does.
    RemoteEndPointBase(const Url& url, std::int32_t sessionTimeout, const ServerSettings& settings,
        const ChannelInfo& channelInfo = ChannelInfo::Empty);
    virtual ~RemoteEndPointBase();
    RemoteEndPointBase(const RemoteEndPointBase&) = delete;
    RemoteEndPointBase& operator=(const RemoteEndPointBase&) = delete;

    virtual bool Connect() = 0;
    // Without force nothing when closed already; with force in any case.
    // May come from another thread than the one waiting or serving.
    virtual void Close(bool force) = 0;
    // Blocks until data arrives or the session time-out ends; false when closed.
    virtual bool WaitForData() = 0;
    virtual bool IsClosed() = 0;
    virtual RemotingStreamBase* GetOutputStream() = 0;
    virtual RemotingStreamBase* GetInputStream() = 0;
    // Milliseconds; -1 without limit.
    virtual std::int32_t GetTimeout() const;
    // The time in which one request must have been read whole (milliseconds;
    // -1 without limit, the default). Set by the accepting listener before the
    // connection is served.
    std::int32_t GetRequestTimeout() const noexcept { return this->requestTimeout; }
    void SetRequestTimeout(std::int32_t timeout) noexcept { this->requestTimeout = timeout < 1 ? -1 : timeout; }

    const Url& GetUrl() const noexcept { return this->url; }
    const ServerSettings& GetServerSettings() const noexcept { return *this->serverSettings; }
    const ChannelInfo& GetChannelInfo() const noexcept { return this->channelInfo; }

    // The sink at which this connection's requests enter the chain; null until
    // the channel's remote end points sink registers the end point.
    ChannelSinkBase* GetEntrySink() const noexcept { return this->entrySink.load(); }
    void SetEntrySink(ChannelSinkBase* sink) noexcept { this->entrySink.store(sink); }

private:
    Url url;
    std::int32_t sessionTimeout;
    std::int32_t requestTimeout = -1;
    ChannelInfo channelInfo;
    const ServerSettings* serverSettings;
    std::atomic<ChannelSinkBase*> entrySink{nullptr};
};

} // namespace CommonRemoting
