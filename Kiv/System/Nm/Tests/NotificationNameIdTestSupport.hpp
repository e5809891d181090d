#pragma once

#include "Kiv/System/Nm/NotificationNameId.hpp"

#include <cstdint>
#include <vector>

namespace Kiv::System::Nm::Tests
{

// The plain values of name ids, for comparisons with a list of numbers.
inline std::vector<std::uint32_t> RawIds(const std::vector<NotificationNameId>& ids)
{
    std::vector<std::uint32_t> raw;
    for (NotificationNameId id : ids)
    {
        raw.push_back(id.GetValue());
    }
    return raw;
}

} // namespace Kiv::System::Nm::Tests
