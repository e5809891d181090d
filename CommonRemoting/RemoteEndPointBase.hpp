#pragma once

#include "CommonRemoting/CRemotingObject.hpp"
#include "CommonRemoting/Url.hpp"

#include <cstdint>

namespace CommonRemoting
{

class RemotingStreamBase;
struct ServerSettings;

// The transport side of one connection: the peer's URL, the streams that
// requests are read from and answers written to, and the session time-out.
// Shared by the connection, its session and the channel; the streams live as
// long as the end point.
class RemoteEndPointBase : public CRemotingObject
{
public:
    // A session time-out below 1 is stored as -1: wait without limit.
    RemoteEndPointBase(const Url& url, std::int32_t sessionTimeout, const ServerSettings& settings);
    virtual ~RemoteEndPointBase();
    RemoteEndPointBase(const RemoteEndPointBase&) = delete;
    RemoteEndPointBase& operator=(const RemoteEndPointBase&) = delete;

    virtual bool Connect() = 0;
    virtual void Close(bool force) = 0;
    // Blocks until data arrives or the session time-out ends; false when closed.
    virtual bool WaitForData() = 0;
    virtual bool IsClosed() = 0;
    virtual RemotingStreamBase* GetOutputStream() = 0;
    virtual RemotingStreamBase* GetInputStream() = 0;
    // Milliseconds; -1 without limit.
    virtual std::int32_t GetTimeout() const;

    const Url& GetUrl() const noexcept { return this->url; }
    const ServerSettings& GetServerSettings() const noexcept { return *this->serverSettings; }

private:
    Url url;
    std::int32_t sessionTimeout;
    const ServerSettings* serverSettings;
};

} // namespace CommonRemoting
