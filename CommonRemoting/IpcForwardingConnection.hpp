#pragma once

#include "CommonRemoting/CRemotingObject.hpp"
#include "CommonRemoting/RemotingClient.hpp"
#include "CommonRemoting/RemotingMutexBase.hpp"

#include <memory>
#include <string>

namespace CommonRemoting
{

class RemotingCommandBase;
class RemotingServerContext;

// One client connection of the gateway to the remoting server of another
// process (over IPC, to the socket named after that process's application),
// over which the gateway lets that process resolve names and relays the
// service invocations of one outside session byte for byte.
//
// Every exchange (a resolution, or one whole relay of request and response)
// holds the connection's mutex, and the client's own lock while it uses the
// client's session, so that closing the connection from another thread waits
// for an exchange in flight.
class IpcForwardingConnection : public CRemotingObject
{
public:
    // The name is copied; the connection is made by Connect.
    explicit IpcForwardingConnection(const char* applicationName);
    // Disconnect when connected.
    ~IpcForwardingConnection();
    IpcForwardingConnection(const IpcForwardingConnection&) = delete;
    IpcForwardingConnection& operator=(const IpcForwardingConnection&) = delete;

    // One attempt to connect to "ipc://<application name>"; false when it failed.
    bool Connect();
    // Closes the client with the Disconnect command.
    void Disconnect();
    bool IsConnected() const;

    // Runs the command against the hosting process: true when it answered.
    // False when it refused the command. When the exchange fails, the
    // gateway's request is aborted with the failure's code (a client whose
    // peer closed is closed first). Throws CommonRemotingException "Invalid
    // operation: This client is not connected yet" without a connection.
    bool ProcessCommand(RemotingCommandBase& command, RemotingServerContext& context);
    // Relays the invocation whose header the gateway's context has read: the
    // header, then the request, then the hosting process's response back to
    // the outside client. Throws as ProcessCommand without a connection.
    bool ProcessService(RemotingServerContext& context);

    const std::string& GetAddress() const noexcept { return this->address; }

private:
    // The protected command runner of the client, which closes a session
    // that went out of step.
    class Client : public RemotingClient
    {
    public:
        using RemotingClient::RunCommand;
    };

    void RequireConnected() const;

    Client client;
    std::string address;
    std::shared_ptr<RemotingMutexBase> mutex;
};

} // namespace CommonRemoting
