#pragma once

namespace CommonRemoting
{

class RemotingServerContext;

// The server side of one service in one session, in the generated stub
// pattern: it owns an implementation object and turns each invocation into a
// call of it.
class IServiceStub
{
public:
    virtual ~IServiceStub() = default;

    // Reads the arguments of the method from the context's reader, calls the
    // implementation and writes the answer to the context's writer. The end tag
    // and the flush are left to the caller (RemotingServiceBase::Invoke).
    virtual void Invoke(int methodHandle, RemotingServerContext& context) = 0;
};

} // namespace CommonRemoting
