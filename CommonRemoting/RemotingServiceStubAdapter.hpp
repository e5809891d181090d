#pragma once

#include "CommonRemoting/RemotingServiceBase.hpp"

namespace CommonRemoting
{

class IServiceStub;

// A service instance over a generated stub, as RemotingServiceProvider makes
// them from its factories. Owns the stub.
class RemotingServiceStubAdapter : public RemotingServiceBase
{
public:
    // Takes ownership of stub (not null).
    explicit RemotingServiceStubAdapter(IServiceStub* stub);
    ~RemotingServiceStubAdapter() override;

    using RemotingServiceBase::Invoke;
    void Invoke(int methodHandle, RemotingServerContext& context) override;

private:
    IServiceStub* stub;
};

} // namespace CommonRemoting
