#pragma once

#include "Kiv/System/Nm/IdType.hpp"

#include <cstdint>

namespace Kiv::System::Nm
{

struct PayloadTypeIdTag
{
};

// Identifies one payload type name.
using PayloadTypeId = IdType<std::uint16_t, PayloadTypeIdTag>;

} // namespace Kiv::System::Nm
