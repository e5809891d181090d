#pragma once

#include "CommonRemoting/CRemotingObject.hpp"
#include "CommonRemoting/ChannelInfo.hpp"
#include "CommonRemoting/IRemoteListener.hpp"
#include "CommonRemoting/RemotingThreadBase.hpp"

#include <atomic>
#include <cstdint>
#include <memory>

namespace CommonRemoting
{

class RemoteEndPointBase;
class RemotingServer;
class RemotingSocketBase;
struct ServerSettings;

// A listener with its own accept thread, named "RscListener@" and the address
// of its channel information. Every accepted connection becomes an end point
// that goes to the server's AddConnection; the listener keeps no reference.
//
// Start and Stop run on the server's thread; the accept thread reads the stop
// request (an atomic) before every round. Stop shuts the listening socket down
// so that a blocked accept returns, then waits for the thread.
//
// Error codes are the stream codes of the transport sockets: 0 none, 1
// connection lost, 2 shut down, 3 time-out, 4 would block, 5 no socket, -1
// other. While a code other than 0 and 4 is held the listener neither listens
// nor accepts; only a new socket clears it.
class RemoteListenerBase : public IRemoteListener, public CRemotingObject
{
public:
    // Copies the channel information and creates the accept thread (not started).
    RemoteListenerBase(const ChannelInfo& channelInfo, RemotingServer* server);
    // Releases the thread without stopping it: servers stop their listeners first.
    ~RemoteListenerBase() override;
    RemoteListenerBase(const RemoteListenerBase&) = delete;
    RemoteListenerBase& operator=(const RemoteListenerBase&) = delete;

    const ChannelInfo& GetChannelInfo() const override { return this->channelInfo; }
    bool HasError() const override;
    std::int32_t GetLastError() const override { return this->errorCode.load(); }
    // Clears the stop request, puts the socket into listening state and starts
    // the accept thread; false when either failed.
    bool Start() override;
    // Sets the stop request, releases a blocked accept and waits for the thread.
    void Stop() override;

    // The body of the accept thread; the argument is the listener.
    static void Run(void* listener);

    const std::shared_ptr<RemotingThreadBase>& GetThread() const noexcept { return this->thread; }
    bool IsStopRequested() const noexcept { return this->stopRequested.load(); }

protected:
    virtual bool StartListening() = 0;
    virtual void StopListening() = 0;
    // The end point of the next connection; empty when none was accepted.
    virtual std::shared_ptr<RemoteEndPointBase> AcceptConnection() = 0;

    void SetErrorCode(std::int32_t code) noexcept { this->errorCode.store(code); }
    RemotingServer* GetServer() const noexcept { return this->server; }

    // Shuts the listening socket down unless there is none or it is down already.
    static void ShutdownListening(RemotingSocketBase* socket);
    // One accept round on the listening socket: the end point of the accepted
    // connection, or empty. failureMessage is logged when a socket came with an error.
    std::shared_ptr<RemoteEndPointBase> AcceptOn(RemotingSocketBase* socket, std::int32_t sessionTimeout,
        const ServerSettings& serverSettings, const char* failureMessage);

private:
    ChannelInfo channelInfo;
    std::atomic<std::int32_t> errorCode{0};
    std::shared_ptr<RemotingThreadBase> thread;
    RemotingServer* server;
    std::atomic<bool> stopRequested{false};
};

} // namespace CommonRemoting
