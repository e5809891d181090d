#pragma once

#include "Kiv/System/Nm/IdType.hpp"

#include <cstdint>

namespace Kiv::System::Nm
{

struct NotificationIdTag
{
};

// Identifies one notification accepted by the broker.
using NotificationId = IdType<std::uint64_t, NotificationIdTag>;

} // namespace Kiv::System::Nm
