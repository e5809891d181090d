#pragma once

#include "CommonRemoting/ChannelSinkBase.hpp"
#include "CommonRemoting/RemotingMutexBase.hpp"
#include "CommonRemoting/SecuritySessionContext.hpp"

#include <cstdint>
#include <map>
#include <memory>

namespace CommonRemoting
{

// Keeps, for every connection of a gateway with authorization, the security
// session context that holds the tokens valid on it: made by the connection's
// first request (and pointed to by its server session), destroyed when the
// session closes. Stands in front of the dispatch, so that every request the
// authorization sink sees has its context.
//
// Locking: requests of different connections pass from different threads;
// the map is guarded by the sink's recursive mutex. A context itself is used
// by its connection's thread and the authorizator.
class SecurityContextSink : public ChannelSinkBase
{
public:
    explicit SecurityContextSink(Channel& channel);
    ~SecurityContextSink() override;

    bool ProcessRequest(RemotingServerSession& session, RemotingServerContext& context) override;
    // The rest of the chain first (the authorizator closes the connection's
    // sessions there), then the context goes.
    void CloseSession(RemotingServerSession& session) override;

    std::size_t GetContextCount();

private:
    std::map<std::uint32_t, std::unique_ptr<SecuritySessionContext>> contexts;
    std::shared_ptr<RemotingMutexBase> mutex;
};

} // namespace CommonRemoting
