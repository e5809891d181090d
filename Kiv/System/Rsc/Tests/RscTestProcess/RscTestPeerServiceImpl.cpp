#include "Kiv/System/Rsc/Tests/RscTestProcess/RscTestPeerServiceImpl.hpp"

#include <cstdint>

namespace Kiv::System::Rsc::Tests::RscTestProcess
{

Services::RscString<64> RscTestPeerServiceImpl::WhoAmI()
{
    return Name;
}

std::int32_t RscTestPeerServiceImpl::Negate(std::int32_t value)
{
    return value == INT32_MIN ? INT32_MAX : -value;
}

} // namespace Kiv::System::Rsc::Tests::RscTestProcess
