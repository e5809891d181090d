#pragma once

#include "CommonRemoting/LocalEndPointBase.hpp"

namespace CommonRemoting
{

// The local end point that executes a request in the calling thread: a
// service invocation goes to the context's current service, a command handed
// down the chain (the context's current command) is completed by its Process.
class InProcEndPoint : public LocalEndPointBase
{
public:
    InProcEndPoint() = default;
    ~InProcEndPoint() override = default;

    bool ProcessRequest(RemotingServerSession& session, RemotingServerContext& context) override;
    void CloseSession(RemotingServerSession&) override {}

    // Invokes the context's current service when there is one; false.
    bool InvokeService(RemotingServerContext& context);
};

} // namespace CommonRemoting
