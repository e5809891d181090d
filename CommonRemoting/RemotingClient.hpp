#pragma once

#include "CommonRemoting/CRemotingObject.hpp"
#include "CommonRemoting/RemotingMutexBase.hpp"
#include "CommonRemoting/RemotingSecurityToken.hpp"
#include "CommonRemoting/Url.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace CommonRemoting
{

class Channel;
class RemotingCommandBase;
class RemotingSession;
struct ServerSettings;

// The client end of a remoting connection: opens a connection to a URL
// (ipc://, tcp:// or tls://) through the process's client channel, negotiates
// the protocol with Connect (data tagging asked for), applies a security
// token, resolves provider and service names to handles, and closes.
//
// Public operations report failures by CommonRemotingException (code and
// text); TryConnect by its result. A command that fails on the connection
// (an abort: the peer closed, a time-out, a protocol violation) closes the
// session as well, since the connection is then out of step, and so does a
// response followed by bytes its command did not read (an error body in place
// of an answer that the command does not look for, code 0x40000007); a
// command the server refused with an error response leaves it open.
//
// Locking: the commands of one client, connecting and closing are serialised
// by the client's recursive mutex; the marshalling layer that invokes through
// GetSession serialises its calls on one connection itself and holds the
// mutex (GetMutex) while it uses the session.
class RemotingClient : public CRemotingObject
{
public:
    // Longest name the name-resolving operations take: the commands carry
    // names in 128-byte fields with their NUL. Longer names are refused, not cut.
    static constexpr std::size_t MaxNameLength = 127;

    // The channel of every client of the process: made once by
    // CreateClientChannel or set by the gateway during the single-threaded
    // set-up, before clients connect; not owned through this pointer.
    static std::atomic<Channel*> pClientChannel;

    RemotingClient();
    // Close with disconnect.
    virtual ~RemotingClient();
    RemotingClient(const RemotingClient&) = delete;
    RemotingClient& operator=(const RemotingClient&) = delete;

    // Creates the client channel with a copy of the settings; false (and a
    // logged error) when there is one already.
    static bool CreateClientChannel(const ServerSettings& settings);

    // TryConnect; throws "Could not connect to: <url>" when it fails.
    void Connect(const Url& url, const std::string& endPointText = {}, const std::string& identityStore = {});
    // Makes the end point of the URL as the client channel does (registered
    // with it), connects it within RemotingSettings::clientSettings.connectTimeout
    // (below 1: without limit) and runs the Connect command. A session of an earlier connect is closed first. False
    // (and no session) when any step fails; throws "Client channel was not
    // set or created yet" without a client channel, and the channel's
    // exception for a URL of another scheme.
    bool TryConnect(const Url& url, const std::string& endPointText = {}, const std::string& identityStore = {});
    // Every later request of the session carries the token.
    void Authenticate(RemotingSecurityToken token);
    std::uint16_t GetServiceProviderHandle(const std::string& serviceProviderName);
    std::uint16_t GetServiceHandle(std::uint16_t serviceProviderHandle, const std::string& serviceName);
    void GetServiceHandles(const std::string& serviceProviderName, const std::string& serviceName,
        std::uint16_t& serviceProviderHandle, std::uint16_t& serviceHandle);
    // The Disconnect command; its failure is dropped.
    void DisconnectRemoting();
    // With a session: Disconnect first when asked, then the session is closed
    // and destroyed and its end point leaves the channel.
    void Close(bool disconnect);
    // Runs one command; throws "Could not process remoting command" with the
    // abort's code, or with 0 when the server refused the command.
    void ProcessCommand(RemotingCommandBase& command);

    bool IsConnected() const;
    // The session the marshalling layer makes its contexts on; null while not
    // connected. Valid until Close; use it while holding GetMutex.
    RemotingSession* GetSession() const noexcept { return this->session.get(); }
    const std::shared_ptr<RemotingMutexBase>& GetMutex() const noexcept { return this->mutex; }

protected:
    // Runs one command under the client's lock: false with the abort's code,
    // or 0 when the server refused the command. Throws "Invalid operation:
    // This client is not connected yet" without a session.
    bool RunCommand(RemotingCommandBase& command, std::int32_t& code);
    // Completes a newly made client channel; nothing to add here.
    static bool BuildClientChannel();
    // The Connect command on the new session; false when it failed.
    bool ConnectRemoting();

private:
    static void RequireName(const std::string& name);
    void CloseSessionLocked(bool disconnect);

    std::shared_ptr<RemotingMutexBase> mutex;
    // Guarded by mutex.
    std::unique_ptr<RemotingSession> session;
    // The channel the session's end point is registered with.
    Channel* sessionChannel = nullptr;
};

} // namespace CommonRemoting
