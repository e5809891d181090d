#pragma once

#include "CommonRemoting/CRemotingObject.hpp"
#include "CommonRemoting/RemotingMutexBase.hpp"
#include "CommonRemoting/RemotingServerSession.hpp"
#include "CommonRemoting/RemotingWorkerThread.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace CommonRemoting
{

class Channel;
class RemoteEndPointBase;
class RemotingServer;
struct ServerSettings;

// One accepted client connection of a server: its session and the pool
// worker that serves it. Run waits for a request, has the session process it
// and repeats until the session ends; then it closes the session if needed and
// removes the connection from its server, which may destroy it.
//
// Locks: the processing lock serialises request processing (worker) with
// StopWorking (the stopping thread); ForceStop bypasses it. When the
// processing lock and the session's lock are both held, the processing lock
// is taken first.
class RemotingConnection : public CRemotingObject
{
public:
    // The session is made with the connection identifier (see GetConnectionId)
    // and registers the end point with the channel.
    RemotingConnection(const ServerSettings& settings, Channel& channel, std::shared_ptr<RemoteEndPointBase> endPoint,
        RemotingServer& server);
    // Closes the session normally if it is still open.
    ~RemotingConnection();
    RemotingConnection(const RemotingConnection&) = delete;
    RemotingConnection& operator=(const RemotingConnection&) = delete;

    // Runs the loop on a worker of the server's pool; when the pool gives none
    // the connection is refused: session closed, connection removed from the
    // server. The caller keeps its own reference until this returns.
    void StartWorking();
    // Closes the session normally once a request in progress was answered;
    // does not wait for the worker to end. A request that is still in
    // progress after limit milliseconds (a peer may trickle it for ever) is
    // left to it: the loop ends after answering it, and the caller may force
    // the connection. True when the session was closed.
    bool StopWorking(std::int32_t limit = StopWaitTime);
    // Closes the session forcibly, without waiting for a request in progress.
    void ForceStop();

    // How long StopWorking waits for a request in progress by default.
    static constexpr std::int32_t StopWaitTime = 2000;

    // The loop; the argument is the connection.
    static void Run(void* connection);

    // The key under which the server holds the connection and the session's identifier.
    std::uint32_t GetConnectionId() const noexcept { return this->session.GetConnectionId(); }
    RemotingServerSession& GetSession() noexcept { return this->session; }
    // Empty until StartWorking found a worker.
    std::shared_ptr<RemotingWorkerThread> GetWorkerThread();

private:
    RemotingServerSession session;
    // Guards workerThread alone: it is written by the accepting thread and may be read by others.
    std::mutex workerMutex;
    std::shared_ptr<RemotingWorkerThread> workerThread;
    std::shared_ptr<RemotingMutexBase> processingLock;
    // Set by StopWorking: the loop serves no further request.
    std::atomic<bool> stopRequested{false};
    RemotingServer& server;
};

} // namespace CommonRemoting
