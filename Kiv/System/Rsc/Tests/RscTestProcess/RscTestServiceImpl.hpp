#pragma once

#include "Kiv/System/Rsc/Tests/RscTestProcess/IRscTestService.hpp"

namespace Kiv::System::Rsc::Tests::RscTestProcess
{

// What the test program serves: answers derived from the inputs, the serving
// process's id and the caller's token, and one method per kind of failure.
class RscTestServiceImpl : public IRscTestService
{
public:
    static constexpr const char* Name = "test";

    Services::RscString<64> WhoAmI() override;
    std::int32_t Add(std::int32_t left, std::int32_t right) override;
    Services::RscString<512> Echo(const Services::RscString<512>& text, std::uint32_t& length) override;
    std::int32_t GetProcessId() override;
    // 0 when the call carries no security context.
    Security::SecurityToken GetCallerToken() override;
    // InvalidOperationException with the message as its text.
    void ThrowInvalidOperation(const Services::RscString<512>& message) override;
    // NotAuthorizedException with its default text about the operation.
    void ThrowNotAuthorized(const Services::RscString<512>& operation) override;
    // std::runtime_error with the message.
    void ThrowStandard(const Services::RscString<512>& message) override;
};

} // namespace Kiv::System::Rsc::Tests::RscTestProcess
