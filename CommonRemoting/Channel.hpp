#pragma once

#include "CommonRemoting/CRemotingObject.hpp"
#include "CommonRemoting/Url.hpp"

#include <memory>
#include <string>

namespace CommonRemoting
{

class ChannelSinkBase;
class CRemoteEndPointsSink;
class LocalEndPointsSink;
class RemoteEndPointBase;
class ServiceInvocationSink;
struct ServerSettings;

// The request pipeline of one remoting server: an ordered, doubly linked chain
// of sinks that every request of every connection passes, and (in its remote
// end points sink) the registry of the server's live connections. A client
// uses a channel only to make the end point of its connection from a URL.
//
// The channel owns every sink linked into its chain, whoever made it; Close
// destroys them. The chain is built and completed before connections are
// registered (an end point's entry sink is fixed when it is registered) and
// stays as it is while requests flow; it is changed only by the server's own
// thread, so it carries no lock of its own.
class Channel : public CRemotingObject
{
public:
    // The settings outlive the channel.
    explicit Channel(const ServerSettings& settings);
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // Builds the initial chain: with local end points LocalEndPointsSink then
    // CRemoteEndPointsSink; without, CRemoteEndPointsSink then
    // ServiceInvocationSink. A chain that exists already is closed first.
    void Create(bool withLocalEndPoints);
    // Destroys every linked sink, head first; nothing when the chain is empty.
    void Close();

    CRemoteEndPointsSink* GetRemoteEndPointSink() const noexcept { return this->remoteEndPointsSink; }
    LocalEndPointsSink* GetLocalEndPointSink() const noexcept { return this->localEndPointsSink; }
    ServiceInvocationSink* GetServiceInvocationSink() const noexcept { return this->serviceInvocationSink; }
    ChannelSinkBase* GetHead() const noexcept { return this->head; }
    // The last sink of the chain; null when it is empty.
    ChannelSinkBase* GetTail() const noexcept;
    const ServerSettings& GetSettings() const noexcept { return *this->settings; }

    // Links the sink in behind after, or at the end when after is null. A null
    // sink is ignored; the channel owns the sink from here on.
    void InsertSinkAfter(ChannelSinkBase* sink, ChannelSinkBase* after);
    // Links the sink in front of before, or in front of the head when before is null.
    void InsertSinkBefore(ChannelSinkBase* sink, ChannelSinkBase* before);
    // Unlinks the sink and destroys it; a null sink is ignored.
    void RemoveSink(ChannelSinkBase* sink);

    // Nothing when the channel has no remote end points sink (a client's).
    void AddRemoteEndPoint(std::shared_ptr<RemoteEndPointBase> endPoint);
    void RemoveRemoteEndPoint(std::shared_ptr<RemoteEndPointBase> endPoint);
    // RemoveRemoteEndPoint, then the caller's reference is released.
    void DeleteRemoteEndPoint(std::shared_ptr<RemoteEndPointBase>& endPoint);

    // An unconnected end point for the URL (ipc, tcp or tls), registered with
    // AddRemoteEndPoint; the caller connects it. identityStore is carried in
    // the TCP settings of the end point. Another scheme throws
    // CommonRemotingException "Invalid url for remote endpoint: <url>".
    std::shared_ptr<RemoteEndPointBase> CreateRemoteEndPoint(const Url& url, const std::string& endPointText,
        const std::string& identityStore);
    std::shared_ptr<RemoteEndPointBase> CreateRemoteEndPoint(const char* url, const std::string& endPointText,
        const std::string& identityStore);

    // False when the channel has no local end points sink.
    bool RemoveLocalEndPoint(int endPointId);

private:
    const ServerSettings* settings;
    ChannelSinkBase* head = nullptr;
    CRemoteEndPointsSink* remoteEndPointsSink = nullptr;
    LocalEndPointsSink* localEndPointsSink = nullptr;
    ServiceInvocationSink* serviceInvocationSink = nullptr;
};

} // namespace CommonRemoting
