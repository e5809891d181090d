#include "CommonRemoting/RemotingServiceStubAdapter.hpp"

#include "CommonRemoting/IServiceStub.hpp"

namespace CommonRemoting
{

RemotingServiceStubAdapter::RemotingServiceStubAdapter(IServiceStub* stub) : stub(stub)
{
}

RemotingServiceStubAdapter::~RemotingServiceStubAdapter()
{
    delete this->stub;
}

void RemotingServiceStubAdapter::Invoke(int methodHandle, RemotingServerContext& context)
{
    this->stub->Invoke(methodHandle, context);
}

} // namespace CommonRemoting
