#pragma once

#include "CommonRemoting/RemotingServiceBase.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

#include <memory>

namespace Kiv::System::Rsc::Services
{
class IRscServiceStub;
}

namespace Kiv::System::Rsc::Internal::Remoting
{

// The transport's service object of one service in one session: serves each
// invocation with the call's server, security and channel contexts current on
// the connection's thread, and turns an exception that escapes the stub into
// an error answer to the caller or the end of the connection. Every caught
// exception is logged with its text at level Error before the abort.
class RscServiceStubAdapter : public CommonRemoting::RemotingServiceBase,
                              private Kiv::System::Commons::Diagnostics::Logging::Loggable<RscServiceStubAdapter>
{
public:
    explicit RscServiceStubAdapter(std::shared_ptr<Kiv::System::Rsc::Services::IRscServiceStub> stub);
    ~RscServiceStubAdapter() override;

    const std::shared_ptr<Kiv::System::Rsc::Services::IRscServiceStub>& GetStub() const noexcept { return this->stub; }

    using CommonRemoting::RemotingServiceBase::Invoke;
    // Returns when the stub has written its answer; otherwise leaves through
    // the transport's abort.
    void Invoke(int methodHandle, CommonRemoting::RemotingServerContext& context) override;

private:
    std::shared_ptr<Kiv::System::Rsc::Services::IRscServiceStub> stub;
};

} // namespace Kiv::System::Rsc::Internal::Remoting
