#pragma once

#include "Kiv/System/Nm/IdType.hpp"

#include <cstdint>

namespace Kiv::System::Nm
{

struct NotificationNameIdTag
{
};

// Identifies one notification name (registered, subscribed or formerly registered).
using NotificationNameId = IdType<std::uint32_t, NotificationNameIdTag>;

} // namespace Kiv::System::Nm
