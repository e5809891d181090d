#pragma once

#include "Kiv/System/Rsc/Tests/RscTestProcess/IRscTestPeerService.hpp"

namespace Kiv::System::Rsc::Tests::RscTestProcess
{

class RscTestPeerServiceImpl : public IRscTestPeerService
{
public:
    static constexpr const char* Name = "peer";

    Services::RscString<64> WhoAmI() override;
    std::int32_t Negate(std::int32_t value) override;
};

} // namespace Kiv::System::Rsc::Tests::RscTestProcess
