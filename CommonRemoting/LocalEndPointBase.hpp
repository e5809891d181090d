#pragma once

#include "CommonRemoting/CRemotingObject.hpp"

namespace CommonRemoting
{

class RemotingServerContext;
class RemotingServerSession;

// An end point inside the process that serves the requests of one session
// without a socket (see LocalEndPointsSink).
class LocalEndPointBase : public CRemotingObject
{
public:
    LocalEndPointBase() = default;
    virtual ~LocalEndPointBase() = default;
    LocalEndPointBase(const LocalEndPointBase&) = delete;
    LocalEndPointBase& operator=(const LocalEndPointBase&) = delete;

    virtual bool ProcessRequest(RemotingServerSession& session, RemotingServerContext& context) = 0;
    virtual void CloseSession(RemotingServerSession& session) = 0;
};

} // namespace CommonRemoting
