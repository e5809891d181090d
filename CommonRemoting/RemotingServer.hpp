#pragma once

#include "CommonRemoting/CRemotingObject.hpp"
#include "CommonRemoting/Channel.hpp"
#include "CommonRemoting/IRemoteListener.hpp"
#include "CommonRemoting/RemotingMutexBase.hpp"
#include "CommonRemoting/RemotingThreadPool.hpp"
#include "CommonRemoting/ServerSettings.hpp"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace CommonRemoting
{

class RemoteEndPointBase;
class RemotingConnection;
class RemotingServiceBroker;
class RemotingServiceBrokerSink;

// The server side of the remoting transport in one process: its settings, its
// channel (the sink chain every request passes), its listeners, the table of
// live connections, the worker pool and, unless one is handed in, its service
// broker. Enforces the connection limit (maxConnections; 0 lifts it).
//
// An owner calls: construct, Setup, AddListener (before or after Start),
// Start, ..., Stop, Close or destruction. Listener threads call AddConnection,
// connection threads RemoveConnection; the owner calls the rest. listeners is
// guarded by listenersMutex, connections by connectionsMutex (both recursive:
// StartListeners calls StopListeners, a refused connection removes itself
// under the table lock). isRunning is atomic.
class RemotingServer : public CRemotingObject
{
public:
    RemotingServer();
    // Close; the connections and listeners still held are released.
    virtual ~RemotingServer();
    RemotingServer(const RemotingServer&) = delete;
    RemotingServer& operator=(const RemotingServer&) = delete;

    // Copies the settings, sets up the pool, takes the broker (or makes its
    // own when it is null) and builds the channel; false when the channel
    // could not be built.
    bool Setup(const ServerSettings& settings, RemotingServiceBroker* serviceBroker);
    // The plain chain: CRemoteEndPointsSink, RemotingServiceBrokerSink, ServiceInvocationSink.
    virtual bool CreateServerChannel();
    // Throws CommonRemotingException "Service broker was not set yet." before Setup and after Close.
    RemotingServiceBroker* GetServiceBroker();

    // Starts every listener; false (with all of them stopped again) when one failed.
    bool Start();
    // Stops the listeners, then the connections (those that have not ended
    // within 2000 ms are force-stopped), then the pool.
    void Stop();
    // Stops a running server, releases the listeners, closes the channel and
    // deletes the broker when the server made it.
    void Close();

    // Records the listener and starts it when the server runs.
    void AddListener(std::shared_ptr<IRemoteListener> listener);
    // Forgets the listener without stopping it.
    void RemoveListener(const std::shared_ptr<IRemoteListener>& listener);

    // For each accepted end point: refused (closed at once) at the connection
    // limit, otherwise served by a new connection.
    void AddConnection(std::shared_ptr<RemoteEndPointBase> endPoint);
    // Drops the server's reference to the connection; called by the connection when it ends.
    void RemoveConnection(std::uint32_t connectionId);
    std::uint32_t GetConnectionCount();
    // The identifier of a connection object at the address: the address XOR
    // 0x1F1F1F1F (its low 32 bits), moved on to the next free value when a
    // live connection has it already, so that it stays unique as a key.
    std::uint32_t NewConnectionId(const void* connection);

    bool StartListeners();
    void StopListeners();
    // Normal stop of every connection; with wait, waits up to 2000 ms for
    // them to end and force-stops the rest.
    void StopConnections(bool wait);

    bool IsRunning() const noexcept { return this->isRunning.load(); }
    const ServerSettings& GetSettings() const noexcept { return this->settings; }
    Channel& GetServerChannel() noexcept { return this->serverChannel; }
    RemotingThreadPool& GetThreadPool() noexcept { return this->threadPool; }
    // Owned by the channel; null before CreateServerChannel and after Close.
    RemotingServiceBrokerSink* GetBrokerSink() const noexcept { return this->brokerSink; }

    // Grace time of a stop for connections to end before they are forced.
    static constexpr std::int32_t StopGraceTime = 2000;

protected:
    ServerSettings settings;
    std::vector<std::shared_ptr<IRemoteListener>> listeners;
    std::map<std::uint32_t, std::shared_ptr<RemotingConnection>> connections;
    Channel serverChannel;
    RemotingThreadPool threadPool;
    RemotingServiceBrokerSink* brokerSink = nullptr;
    std::shared_ptr<RemotingMutexBase> listenersMutex;
    std::shared_ptr<RemotingMutexBase> connectionsMutex;
    RemotingServiceBroker* serviceBroker = nullptr;
    bool ownsServiceBroker = false;
    std::atomic<bool> isRunning{false};

private:
    std::vector<std::shared_ptr<RemotingConnection>> SnapshotConnections();
};

} // namespace CommonRemoting
