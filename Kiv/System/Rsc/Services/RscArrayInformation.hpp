#pragma once

#include "Kiv/System/Rsc/Services/RscType.hpp"

#include <cstdint>

namespace Kiv::System::Rsc::Services
{

// What an array value announces ahead of its elements.
struct RscArrayInformation
{
    // Elements of the outermost dimension.
    std::uint32_t length = 0;
    // 1 for a plain array, more for arrays of arrays.
    std::uint32_t dimensions = 1;
    RscType elementType = RscType::None;
    // Fields of a struct element; 0 for other elements.
    std::uint32_t fieldCount = 0;
};

} // namespace Kiv::System::Rsc::Services
