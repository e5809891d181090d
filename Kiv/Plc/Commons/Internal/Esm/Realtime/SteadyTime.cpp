#include "Kiv/Plc/Commons/Internal/Esm/Realtime/SteadyTime.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

std::ostream& operator<<(std::ostream& os, TimePoint timePoint)
{
    return os << timePoint.time_since_epoch().count();
}

std::ostream& operator<<(std::ostream& os, Duration duration)
{
    return os << duration.count() << "ns";
}

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
