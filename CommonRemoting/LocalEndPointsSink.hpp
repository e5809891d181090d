#pragma once

#include "CommonRemoting/ChannelSinkBase.hpp"
#include "CommonRemoting/RemotingMutexBase.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace CommonRemoting
{

class Channel;
class LocalEndPointBase;
class RemotingServerContext;
class RemotingServerSession;

// The head of a channel created with local end points: serves each session's
// requests itself through a local end point registered under the session's
// id (an InProcEndPoint made on first use), and brackets the requests for
// providers that are not thread-safe with their processing lock. It does not
// pass requests on.
//
// Locking: the entry list is changed and searched under the sink's recursive
// mutex (GetLocalEndPoint adds while it holds it). An end point is used by the
// session's thread; removing it while that session is served is the caller's
// mistake to avoid.
class LocalEndPointsSink : public ChannelSinkBase
{
public:
    explicit LocalEndPointsSink(Channel& channel);
    // Clear, then the mutex goes.
    ~LocalEndPointsSink() override;

    // Appends an entry; owned end points are destroyed when their entry goes.
    LocalEndPointBase* AddEndPointItem(std::uint32_t id, bool owned, LocalEndPointBase* endPoint);
    // The end point of the first entry with that id; a new owned
    // InProcEndPoint when there is none.
    LocalEndPointBase* GetLocalEndPoint(std::uint32_t id);
    // Removes every entry with that id; true when at least one went.
    bool RemoveLocalEndPoint(std::uint32_t id);
    // Removes every entry.
    void Clear();

    bool ProcessRequest(RemotingServerSession& session, RemotingServerContext& context) override;
    void CloseSession(RemotingServerSession& session) override;

private:
    struct Item
    {
        std::uint32_t id;
        bool owned;
        LocalEndPointBase* endPoint;
    };

    static void Destroy(Item& item);

    std::shared_ptr<RemotingMutexBase> mutex;
    // Guarded by mutex.
    std::vector<Item> items;
};

} // namespace CommonRemoting
