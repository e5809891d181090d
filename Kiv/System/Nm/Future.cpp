#include "Kiv/System/Nm/Future.hpp"

namespace Kiv::System::Nm
{

// The three result types of the notification manager, instantiated once here.
template class Future<void>;
template class Future<NotificationNameId>;
template class Future<NotificationId>;

} // namespace Kiv::System::Nm
