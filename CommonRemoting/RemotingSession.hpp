#pragma once

#include "CommonRemoting/CRemotingObject.hpp"
#include "CommonRemoting/RemoteEndPointBase.hpp"
#include "CommonRemoting/RemotingMutexBase.hpp"

#include <atomic>
#include <cstdint>
#include <memory>

namespace CommonRemoting
{

struct ServerSettings;

// One open remoting connection: its end point, its connection ID and the
// modes that Connect negotiated (data tagging, datagramming), and on a client
// the security token of its user. Contexts (RemotingContext) are made on it
// per exchange.
//
// Locking: the session's recursive mutex guards closed and the end point; a
// session may be closed by a thread other than the one serving it. The modes
// and the token are set by the serving thread and read by contexts made on it.
class RemotingSession : public CRemotingObject
{
public:
    // connectionId 0: the session makes a non-zero one from its own address.
    RemotingSession(const ServerSettings& settings, std::shared_ptr<RemoteEndPointBase> endPoint,
        std::uint32_t connectionId);
    // Closes the session (not forced) unless it is closed already.
    virtual ~RemotingSession();
    RemotingSession(const RemotingSession&) = delete;
    RemotingSession& operator=(const RemotingSession&) = delete;

    // Forced: closes the end point forced. Not forced: closes it unless it is
    // closed already; a session closed before is left alone. Either way the
    // end point is released and the session marked closed.
    virtual void Close(bool force);

    bool IsClosed();
    // The end point, held for the caller; empty once the session is closed.
    std::shared_ptr<RemoteEndPointBase> GetEndPoint();
    const ServerSettings& GetSettings() const noexcept { return this->settings; }
    std::uint32_t GetConnectionId() const noexcept { return this->connectionId; }

    bool IsDatagramming() const noexcept { return this->datagramming.load(); }
    void SetDatagramming(bool on) noexcept { this->datagramming = on; }
    bool HasDataTagging() const noexcept { return this->dataTagging.load(); }
    void SetDataTagging(bool on) noexcept { this->dataTagging = on; }
    // 0 when none.
    std::uint32_t GetSecurityToken() const noexcept { return this->securityToken.load(); }
    void SetSecurityToken(std::uint32_t token) noexcept { this->securityToken = token; }

    const std::shared_ptr<RemotingMutexBase>& GetMutex() const noexcept { return this->mutex; }

private:
    bool closed = false;
    std::atomic<bool> datagramming{false};
    std::atomic<bool> dataTagging{false};
    std::uint32_t connectionId;
    const ServerSettings& settings;
    std::shared_ptr<RemoteEndPointBase> endPoint;
    std::atomic<std::uint32_t> securityToken{0};
    std::shared_ptr<RemotingMutexBase> mutex;
};

} // namespace CommonRemoting
