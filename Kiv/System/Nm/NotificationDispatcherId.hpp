#pragma once

#include "Kiv/System/Nm/IdType.hpp"

#include <cstdint>

namespace Kiv::System::Nm
{

struct NotificationDispatcherIdTag
{
};

// Identifies the dispatcher of one process, as the broker knows it.
using NotificationDispatcherId = IdType<std::uint16_t, NotificationDispatcherIdTag>;

} // namespace Kiv::System::Nm
