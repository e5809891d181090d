#pragma once

#include "CommonRemoting/ChannelSinkBase.hpp"
#include "CommonRemoting/RemotingMutexBase.hpp"

#include <cstddef>
#include <memory>
#include <vector>

namespace CommonRemoting
{

class RemoteEndPointBase;

// The head of a server's chain: the registry of the server's live end points.
// Registering an end point gives it its entry sink, the sink behind this one
// at that moment. The list is used by the accept path, by the sessions when
// they close and by the server, always under the sink's recursive mutex.
class CRemoteEndPointsSink : public ChannelSinkBase
{
public:
    explicit CRemoteEndPointsSink(Channel& channel);
    // Releases the list's references; the end points are not closed here.
    ~CRemoteEndPointsSink() override;

    // An empty pointer is ignored.
    void AddRemoteEndPoint(std::shared_ptr<RemoteEndPointBase> endPoint);
    // Removes every entry of that end point; nothing when it is not registered.
    void RemoveRemoteEndPoint(const std::shared_ptr<RemoteEndPointBase>& endPoint);
    std::size_t GetRemoteEndPointCount();
    // A snapshot in the order of registration.
    std::vector<std::shared_ptr<RemoteEndPointBase>> GetRemoteEndPoints();

    // Passes the request on.
    bool ProcessRequest(RemotingServerSession& session, RemotingServerContext& context) override;
    // Removes the session's end point, then passes the call on.
    void CloseSession(RemotingServerSession& session) override;

private:
    std::vector<std::shared_ptr<RemoteEndPointBase>> endPoints;
    std::shared_ptr<RemotingMutexBase> mutex;
};

} // namespace CommonRemoting
