#pragma once

#include "CommonRemoting/CRemotingObject.hpp"

namespace CommonRemoting
{

class RemotingServerContext;

// The base of every server-side service instance. One instance belongs to one
// session, whose requests call it one at a time; the session deletes it when
// it closes.
class RemotingServiceBase : public CRemotingObject
{
public:
    RemotingServiceBase() = default;
    virtual ~RemotingServiceBase() = default;
    RemotingServiceBase(const RemotingServiceBase&) = delete;
    RemotingServiceBase& operator=(const RemotingServiceBase&) = delete;

    // One invocation: the method of the request header, then the request's end
    // tag and datagram end, then the response's end tag and the flush. True
    // when the answer left; failures abort through the context and do not return.
    virtual bool Invoke(RemotingServerContext& context);
    // The service's own dispatch over the method handle: reads the arguments
    // from the context's reader and writes the results to its writer.
    virtual void Invoke(int methodHandle, RemotingServerContext& context) = 0;
};

} // namespace CommonRemoting
