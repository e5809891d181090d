#pragma once

#include "CommonRemoting/RemotingSession.hpp"

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>

namespace CommonRemoting
{

class Channel;
class RemoteEndPointBase;
class RemotingServiceBase;
class SecuritySessionContext;
struct ServerSettings;

// One service instance of a session. The names are not copied: they are the
// provider's own texts. Destroying the record does not delete the service.
struct RemotingServiceInfo
{
    std::uint16_t providerHandle = 0;
    // What the session assigned; the client addresses the service with it.
    std::uint16_t serviceHandle = 0;
    const char* providerName = nullptr;
    const char* serviceName = nullptr;
    // Owned by the session until DisposeServices.
    RemotingServiceBase* service = nullptr;
};

// The server's side of one client connection: a remoting session with the
// service instances the client obtained on it (each under a 16-bit handle)
// and the step of the connection loop that reads one request and hands it to
// the channel's sink chain at the end point's entry sink.
//
// Threads: WaitForData, Process and the service look-ups run on the
// connection's own thread; Close may also come from the thread that stops the
// server. Close holds the session mutex throughout; the closed state is read
// under it. serviceInfos is changed only by the connection's thread and by the
// first Close, which the connection serialises with request processing.
class RemotingServerSession : public RemotingSession
{
public:
    // The session of the process that may change the running program; null
    // when none. Set and cleared from connection threads.
    static std::atomic<RemotingServerSession*> pMasterSession;

    // Registers the end point with the channel (its entry sink is fixed then).
    RemotingServerSession(std::uint32_t connectionId, const ServerSettings& settings,
        std::shared_ptr<RemoteEndPointBase> endPoint, Channel& channel);
    // Closes (not forced), then frees the records.
    ~RemotingServerSession() override;

    // First close: releases the master mark, deletes the service instances,
    // tells the sink chain (CloseSession), removes the end point from the
    // channel and closes the base session. Later closes only force-close the
    // base session when forced.
    void Close(bool force) override;

    // 1, 2, 3, ...; after 65535 it wraps to 0.
    std::uint16_t GetNextServiceHandle();
    // Appends a record with a new handle; the record stays where it is until
    // the session is destroyed.
    RemotingServiceInfo* AddServiceInfo(std::uint16_t providerHandle, const char* providerName,
        const char* serviceName, RemotingServiceBase* service);
    // First record, in creation order, with both handles; null when none.
    RemotingServiceInfo* GetServiceInfo(std::uint16_t serviceHandle, std::uint16_t providerHandle);
    // First record with the provider handle and the service name (byte-wise); null when none.
    RemotingServiceInfo* GetServiceInfoInternal(std::uint16_t providerHandle, const char* serviceName);
    // First record with both names; null when none.
    RemotingServiceInfo* GetServiceInfoInternal(const char* providerName, const char* serviceName);
    // Deletes every service instance still held; the records and handles stay.
    void DisposeServices();

    // True when this session is (now) the master; false when another one is.
    bool SetMaster();
    // Clears the mark when this session holds it.
    void ResetMaster();

    // Request data is there (buffered or arriving within the end point's wait
    // time); false at once when the session or its end point is closed.
    bool WaitForData();
    // The end point is open and its input stream's last wait timed out.
    bool HasSessionTimeout();
    // One step of the connection loop: processes one request and closes the
    // session when the step asked for it.
    void Process();
    // Reads and processes one request through the sink chain.
    void ProcessInternal();

    Channel& GetChannel() const noexcept { return this->channel; }
    bool IsClosePending() const noexcept { return this->closePending; }
    void SetClosePending() noexcept { this->closePending = true; }
    // Not owned; set by the security context sink.
    SecuritySessionContext* GetSecurityContext() const noexcept { return this->securityContext.load(); }
    void SetSecurityContext(SecuritySessionContext* context) noexcept { this->securityContext.store(context); }
    // The records in creation order.
    const std::list<RemotingServiceInfo>& GetServiceInfos() const noexcept { return this->serviceInfos; }

    // Kept here per session for the program runtime's services; not used by the transport.
    std::uint32_t callstackMarker = 0;
    std::uint32_t stateMarker = 0;

private:
    bool IsEndPointClosed();

    Channel& channel;
    // A list, so that the records the dispatch holds stay where they are.
    std::list<RemotingServiceInfo> serviceInfos;
    std::uint16_t lastServiceHandle = 0;
    bool closePending = false;
    std::atomic<SecuritySessionContext*> securityContext{nullptr};
};

} // namespace CommonRemoting
