#include "CommonRemoting/RemotingServer.hpp"

#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/RemoteEndPointBase.hpp"
#include "CommonRemoting/RemotingAllocator.hpp"
#include "CommonRemoting/RemotingConnection.hpp"
#include "CommonRemoting/RemotingEnvironment.hpp"
#include "CommonRemoting/RemotingHeader.hpp"
#include "CommonRemoting/RemotingPlatformFactory.hpp"
#include "CommonRemoting/RemotingServiceBroker.hpp"
#include "CommonRemoting/RemotingServiceBrokerSink.hpp"
#include "CommonRemoting/TimeoutWatch.hpp"

#include <algorithm>
#include <mutex>

namespace CommonRemoting
{

using Internal::RemotingLog;

namespace
{
constexpr std::uint32_t ConnectionIdMask = 0x1F1F1F1F;
} // namespace

RemotingServer::RemotingServer()
    : serverChannel(this->settings), listenersMutex(RemotingPlatformFactory::CreateMutex()),
      connectionsMutex(RemotingPlatformFactory::CreateMutex())
{
}

RemotingServer::~RemotingServer()
{
    Close();
}

bool RemotingServer::Setup(const ServerSettings& newSettings, RemotingServiceBroker* newServiceBroker)
{
    this->settings = newSettings;
    // The pool has no bound of its own: the connection limit bounds the
    // workers, one per served connection.
    this->threadPool.Create(this->settings.threadStackSize, 0);
    // A second set-up: the old chain goes before the broker its dispatch sink uses.
    this->serverChannel.Close();
    this->brokerSink = nullptr;
    if (this->ownsServiceBroker)
    {
        delete this->serviceBroker;
    }
    if (newServiceBroker != nullptr)
    {
        this->serviceBroker = newServiceBroker;
        this->ownsServiceBroker = false;
    }
    else
    {
        this->serviceBroker = new RemotingServiceBroker();
        this->ownsServiceBroker = true;
    }
    const bool created = CreateServerChannel();
    if (!created)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error, "Could not create server channel");
    }
    return created;
}

bool RemotingServer::CreateServerChannel()
{
    this->serverChannel.Create(false);
    ChannelSinkBase* first = this->serverChannel.GetHead();
    this->brokerSink = new RemotingServiceBrokerSink(this->serverChannel, *GetServiceBroker());
    this->serverChannel.InsertSinkAfter(this->brokerSink, first);
    return true;
}

RemotingServiceBroker* RemotingServer::GetServiceBroker()
{
    if (this->serviceBroker == nullptr)
    {
        throw CommonRemotingException("Service broker was not set yet.");
    }
    return this->serviceBroker;
}

bool RemotingServer::Start()
{
    if (this->isRunning.load())
    {
        // Listening sockets that listen already cannot be bound again.
        return true;
    }
    RemotingLog::Write(
        RemotingLog::LogLevel::Info, "Starting remoting server (version=%d)", RemotingHeader::CurrentVersion);
    if (!StartListeners())
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error, "Remoting server could not start listening");
        return false;
    }
    this->isRunning.store(true);
    return true;
}

void RemotingServer::Stop()
{
    if (!this->isRunning.load())
    {
        return;
    }
    RemotingLog::Write(RemotingLog::LogLevel::Debug, "Stopping remoting server");
    StopListeners();
    StopConnections(true);
    this->threadPool.Stop(true);
    this->isRunning.store(false);
    RemotingLog::Write(RemotingLog::LogLevel::Debug, "Stopped remoting server");
}

void RemotingServer::Close()
{
    if (this->serverChannel.GetRemoteEndPointSink() == nullptr)
    {
        return;
    }
    if (this->isRunning.load())
    {
        RemotingLog::Write(RemotingLog::LogLevel::Debug, "Closing a yet running remoting server");
        Stop();
    }
    else if (GetConnectionCount() != 0)
    {
        // Connections handed in without a start still use the chain that goes next.
        StopConnections(true);
        this->threadPool.Stop(true);
    }
    {
        std::lock_guard<RemotingMutexBase> guard(*this->listenersMutex);
        this->listeners.clear();
    }
    this->serverChannel.Close();
    this->brokerSink = nullptr;
    if (this->serviceBroker != nullptr)
    {
        if (this->ownsServiceBroker)
        {
            delete this->serviceBroker;
        }
        this->serviceBroker = nullptr;
        this->ownsServiceBroker = false;
    }
}

void RemotingServer::AddListener(std::shared_ptr<IRemoteListener> listener)
{
    if (listener == nullptr)
    {
        return;
    }
    std::lock_guard<RemotingMutexBase> guard(*this->listenersMutex);
    this->listeners.push_back(listener);
    if (this->isRunning.load())
    {
        listener->Start();
    }
}

void RemotingServer::RemoveListener(const std::shared_ptr<IRemoteListener>& listener)
{
    std::lock_guard<RemotingMutexBase> guard(*this->listenersMutex);
    std::erase(this->listeners, listener);
}

void RemotingServer::AddConnection(std::shared_ptr<RemoteEndPointBase> endPoint)
{
    if (endPoint == nullptr)
    {
        return;
    }
    std::lock_guard<RemotingMutexBase> guard(*this->connectionsMutex);
    if (this->settings.maxConnections != 0 && this->connections.size() >= this->settings.maxConnections)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Warning, "Rejecting connection because max connections exceeds: %s",
            endPoint->GetUrl().ToString().c_str());
        endPoint->Close(false);
        return;
    }
    // Held here until StartWorking has returned: a refused connection removes itself from the table.
    std::shared_ptr<RemotingConnection> connection = std::allocate_shared<RemotingConnection>(
        Internal::RemotingStdAllocator<RemotingConnection>(), this->settings, this->serverChannel, endPoint, *this);
    const std::uint32_t connectionId = connection->GetConnectionId();
    this->connections[connectionId] = connection;
    RemotingLog::Write(RemotingLog::LogLevel::Info, "Accepted connection #%d: connectionId=%08X, %s",
        static_cast<int>(this->connections.size()) - 1, connectionId, endPoint->GetUrl().ToString().c_str());
    connection->StartWorking();
}

void RemotingServer::RemoveConnection(std::uint32_t connectionId)
{
    std::shared_ptr<RemotingConnection> removed;
    {
        std::lock_guard<RemotingMutexBase> guard(*this->connectionsMutex);
        auto found = this->connections.find(connectionId);
        if (found == this->connections.end())
        {
            return;
        }
        removed = std::move(found->second);
        this->connections.erase(found);
    }
    // The connection may go here, outside the table lock.
}

std::uint32_t RemotingServer::GetConnectionCount()
{
    std::lock_guard<RemotingMutexBase> guard(*this->connectionsMutex);
    return static_cast<std::uint32_t>(this->connections.size());
}

std::uint32_t RemotingServer::NewConnectionId(const void* connection)
{
    std::lock_guard<RemotingMutexBase> guard(*this->connectionsMutex);
    auto connectionId = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(connection)) ^ ConnectionIdMask;
    // With 64-bit addresses two live connections may share the low 32 bits.
    while (connectionId == 0 || this->connections.contains(connectionId))
    {
        ++connectionId;
    }
    return connectionId;
}

bool RemotingServer::StartListeners()
{
    std::lock_guard<RemotingMutexBase> guard(*this->listenersMutex);
    bool allStarted = true;
    for (const auto& listener : this->listeners)
    {
        const bool started = listener->Start();
        const char* address = listener->GetChannelInfo().GetAddress().c_str();
        if (started)
        {
            RemotingLog::Write(RemotingLog::LogLevel::Debug, "Started listener '%s' successful", address);
        }
        else
        {
            RemotingLog::Write(RemotingLog::LogLevel::Error, "Starting listener '%s' failed", address);
            allStarted = false;
        }
    }
    if (!allStarted)
    {
        StopListeners();
    }
    return allStarted;
}

void RemotingServer::StopListeners()
{
    std::lock_guard<RemotingMutexBase> guard(*this->listenersMutex);
    RemotingLog::Write(RemotingLog::LogLevel::Debug, "Stopping listeners of remoting server");
    for (const auto& listener : this->listeners)
    {
        const char* address = listener->GetChannelInfo().GetAddress().c_str();
        RemotingLog::Write(RemotingLog::LogLevel::Debug, "Stopping listening on: %s", address);
        listener->Stop();
        RemotingLog::Write(RemotingLog::LogLevel::Debug, "Stopped listening on: %s", address);
    }
    RemotingLog::Write(RemotingLog::LogLevel::Debug, "Stopped listeners of remoting server");
}

std::vector<std::shared_ptr<RemotingConnection>> RemotingServer::SnapshotConnections()
{
    std::lock_guard<RemotingMutexBase> guard(*this->connectionsMutex);
    std::vector<std::shared_ptr<RemotingConnection>> snapshot;
    snapshot.reserve(this->connections.size());
    for (const auto& entry : this->connections)
    {
        snapshot.push_back(entry.second);
    }
    return snapshot;
}

void RemotingServer::StopConnections(bool wait)
{
    RemotingLog::Write(RemotingLog::LogLevel::Debug, "Stopping connections of remoting server");
    // Stopped from a snapshot, without the table lock: a connection that
    // finishes its request meanwhile can remove itself at once.
    // One grace time for all: a connection whose request a peer trickles
    // must not hold the stop of the others, nor the stop itself.
    TimeoutWatch watch(StopGraceTime, true);
    for (const auto& connection : SnapshotConnections())
    {
        connection->StopWorking(watch.GetRemaining());
    }
    if (wait)
    {
        while (GetConnectionCount() != 0 && !watch.HasTimeout())
        {
            RemotingEnvironment::Sleep(RemotingEnvironment::IdleTime.load());
        }
        for (const auto& connection : SnapshotConnections())
        {
            RemotingLog::Write(RemotingLog::LogLevel::Warning, "Force stopping connection with connectionId=%08X",
                connection->GetConnectionId());
            connection->ForceStop();
        }
    }
    RemotingLog::Write(RemotingLog::LogLevel::Debug, "Stopped connections of remoting server");
}

} // namespace CommonRemoting
